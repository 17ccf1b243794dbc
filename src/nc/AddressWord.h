// One NC address word ("X", "T", "G", "G54.1P" ...) with its history.
//
// For every block its owning group records, the word appends one value (the
// base list) and one text: the word as it is written back into a program,
// exactly as it stood in the block.  SetValue renders a given number,
// ReadValue reads the number written right after the address in a text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "nc/WordHistory.h"

namespace mirelto {

// What a word records for one block, worked out before anything is
// recorded: the number as written, the last entry once more (a carried
// word), or a fixed text.  AddressWord::Reserve makes its room and
// AddressWord::Commit records it in a step that cannot fail.
struct WordEntry {
    enum class Kind : unsigned char { Number, Repeat, Fixed };
    Kind kind = Kind::Repeat;
    std::string_view text;  // Number: the number text, maybe empty; Fixed: the whole text
    double value = 0.0;     // what the entry reads as
};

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

    // The entries a block can record, read from the word as it stands
    // (changes nothing): the number text and its value (NoValue for an
    // empty text), the last entry once more, a fixed text.
    WordEntry NumberEntry(std::string_view number, double value) const {
        return {WordEntry::Kind::Number, number, number.empty() ? NoValue : value};
    }
    WordEntry RepeatEntry() const {
        if (Records.Empty()) return NumberEntry({}, 0.0);
        return {WordEntry::Kind::Repeat, {}, LastFromSetValue ? rereadValue_ : Records.Value(Records.Count() - 1)};
    }
    static WordEntry FixedEntry(double value, std::string_view text) {
        return {WordEntry::Kind::Fixed, text, value};
    }
    // Makes room for the entry; may raise std::bad_alloc, recording nothing.
    // The room is that of the longest text any entry may record.
    void Reserve(const WordEntry& entry) {
        if (entry.kind == WordEntry::Kind::Repeat && !LastFromSetValue) return;  // a carried word takes no room
        Records.Reserve(address_.size() + entry.text.size() + rereadText_.size());
    }
    // Makes room for `records` more entries of `bytes` text bytes in all,
    // the word's address included.
    void ReserveRoom(size_t records, size_t bytes) { Records.ReserveRoom(records, bytes); }
    // Records the entry; after Reserve of the same entry, for a text that is
    // not the word's own, it cannot fail.  Gives TextCount.
    int Commit(const WordEntry& entry) noexcept {
        switch (entry.kind) {
            case WordEntry::Kind::Number:
                if (entry.text.empty())
                    Records.AddFromBlock(NoValue, {}, {});
                else
                    Records.AddFromBlock(entry.value, address_, entry.text);
                break;
            case WordEntry::Kind::Repeat:
                // A text read from a block reads back as the same value; a
                // text rendered by SetValue records what it reads as.
                if (LastFromSetValue)
                    Records.Add(rereadValue_, rereadText_);
                else
                    Records.RepeatLast();
                break;
            case WordEntry::Kind::Fixed:
                Records.AddConstant(entry.value, entry.text);
                break;
        }
        LastFromSetValue = false;
        return TextCount();
    }

    // Appends the number found in the text and the word as written there,
    // or NoValue and the empty text.  Gives TextCount.
    int ReadValue(std::string_view text);
    // The second half of ReadValue, for a caller that has already taken the
    // number text out of the block with ExtractNumber.
    int RecordNumber(std::string_view number);
    // RecordNumber for a number whose value the caller has read already.
    int RecordNumber(std::string_view number, double value) { return Record(NumberEntry(number, value)); }

    // Records the last entry once more, as ReadValue(GetLastText()) does.
    int RepeatLast() { return Record(RepeatEntry()); }
    // Records a text whose value the caller knows, as ReadValue(text) would.
    // The text is a constant, such as a literal, that the word may record
    // many times: it is stored once.
    int RecordFixed(double value, std::string_view text) { return Record(FixedEntry(value, text)); }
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
    // Reserve and Commit, for an entry whose text may be the word's own.
    int Record(const WordEntry& entry);

    const std::string address_;
    // 1: SetValue writes the value as a decimal, 0: as an integer.
    const int decimal_;

    WordHistory Records;
    // The last entry was rendered by SetValue, so its value may differ from
    // what its text reads as (2.5 written T02).
    bool LastFromSetValue = false;
    // What that text reads as, as ReadValue would record it: a repeat of a
    // rendered entry records this, read once when it was rendered.
    double rereadValue_ = NoValue;
    std::string rereadText_;

    // The last value SetValue rendered, kept with its text and what that
    // reads as: the seeds render the same few values at every start over.
    struct Rendering {
        bool valid = false;
        std::uint64_t valueBits = 0;  // the value's bits, so that -0 is not 0
        int digits = 0;
        std::string text;
        double rereadValue = NoValue;
        std::string rereadText;
    };
    void Render(double value, int digits);
    Rendering rendered_;
};

}  // namespace mirelto
