// One NC address word ("X", "T", "G", "G54.1P" ...) with its history.
//
// For every block its owning group records, the word appends one value (the
// base list) and one text: the word as it is written back into a program,
// exactly as it stood in the block.  SetValue renders a given number,
// ReadValue reads the number written right after the address in a text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nc/WordHistory.h"

namespace mirelto {

// The number text written right after the first `address` in `text` (see
// AddressWord::ExtractNumber).
std::string_view ExtractNumberText(std::string_view text, std::string_view address);

class AddressWord {
public:
    AddressWord(std::string address, int decimal);
    AddressWord(const AddressWord&) = delete;
    AddressWord& operator=(const AddressWord&) = delete;

    // Appends the value and its text: the address + FormatReal(value, digits)
    // for a decimal word, the address + FormatInt(truncated value, digits)
    // for an integer word.
    int SetValue(double value, int digits);

    // The number text written right after the first address in the text:
    // sign, digits and at most one point, or "$" and the rest of the text.
    // Empty when the address is missing or not followed by a number.
    std::string_view ExtractNumber(std::string_view text) const;
    std::string_view ExtractNumber(const char* text) const { return ExtractNumber(std::string_view(text)); }

    // Appends the number found in the text and the word as written there,
    // or NoValue and the empty text.  Gives TextCount.
    int ReadValue(std::string_view text);
    // The second half of ReadValue, for a caller that has already taken the
    // number text out of the block with ExtractNumber.
    int RecordNumber(std::string_view number);
    // RecordNumber for a number whose value the caller has read already.
    int RecordNumber(std::string_view number, double value) {
        if (number.empty()) return RecordNumber(number);
        Records.Add(value, address_, number);
        LastFromSetValue = false;
        return TextCount();
    }

    // Records the last entry once more, as ReadValue(GetLastText()) does.
    int RepeatLast() {
        if (Records.Empty()) return ReadValue({});
        // A text read from a block reads back as the same value; only a text
        // rendered by SetValue has to be read again.
        if (LastFromSetValue) return RepeatLastSetValue();
        Records.RepeatLast();
        return TextCount();
    }
    // Records a text whose value the caller knows, as ReadValue(text) would.
    // The text is a constant, such as a literal, that the word may record
    // many times: it is stored once.
    int RecordFixed(double value, std::string_view text) {
        Records.AddConstant(value, text);
        LastFromSetValue = false;
        return TextCount();
    }
    // The value of a number text that ExtractNumber gave.
    static double NumberTextValue(std::string_view number);

    // Value i, clamped into the history; NoValue before the first entry.
    double Get(int index) const { return Records.Value(index); }
    int GetCount() const { return Records.Count(); }
    // Text i; empty outside the history.  The view stays valid until the
    // word records again.
    std::string_view GetText(int index) const;
    std::string_view GetLastText() const;
    int TextCount() const { return Records.Count(); }

    // Starts the history over, keeping the storage.
    void Clear();
    // Drops all but the last `keep` entries.
    void KeepLast(int keep);

    // The address as written in front of the number ("X", "G54.1P").
    const std::string& Address() const { return address_; }

    // Takes back the entry just recorded: for the G-code scan, which keeps
    // one entry per block when a block writes two codes of a group, and for
    // a block that fails half way.
    void DropLastRecord();

private:
    int RepeatLastSetValue();

    const std::string address_;
    // 1: SetValue writes the value as a decimal, 0: as an integer.
    const int decimal_;

    WordHistory Records;
    // The last entry was rendered by SetValue, so its value may differ from
    // what its text reads as (2.5 written T02).
    bool LastFromSetValue = false;
};

}  // namespace mirelto
