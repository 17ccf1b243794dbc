// The single-letter words of a block's working text, decoded in one
// left-to-right scan: for every capital letter, its first occurrence and the
// number written right after it, as text and as value.  The word groups take
// their entries from here instead of each searching the text.
#pragma once

#include <cstdint>
#include <string_view>

namespace mirelto {

// The number after a letter's first occurrence.  The text is empty when the
// letter does not occur or is not followed by a number; the value is what
// AddressWord::NumberTextValue gives for the text.
struct WordNumber {
    std::string_view text;
    double value = 0.0;
};

class BlockWords {
public:
    using Number = WordNumber;

    explicit BlockWords(std::string_view text);

    std::string_view Text() const { return text_; }
    // The number after the first occurrence of a capital letter.
    Number NumberAfter(char letter) const {
        const unsigned index = static_cast<unsigned>(letter - 'A');
        if (!((present_ >> index) & 1u)) return {};
        const Slot& slot = slots_[index];
        return {std::string_view(slot.text, slot.size), slot.value};
    }

    // The number text that starts at the beginning of `rest` (sign, digits
    // and at most one point, or "$" and everything after it) with its value.
    static Number DecodeNumber(std::string_view rest);

private:
    // A letter's number; read only when the letter's bit is set, so the
    // slots need no clearing for each block.
    struct Slot {
        const char* text;
        size_t size;
        double value;
    };
    std::string_view text_;
    std::uint32_t present_ = 0;  // bit i: letter 'A' + i occurs
    Slot slots_[26];
};

}  // namespace mirelto
