// A block's text with the place of the first occurrence of every capital
// letter, found in one sweep: every word group looks its letters up instead
// of searching the text again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirelto {

class BlockText {
public:
    // Implicit: a group's Scan takes a plain text as well.
    BlockText(std::string_view text) : text_(text) {  // NOLINT(google-explicit-constructor)
        first_.fill(kAbsent);
        for (size_t i = text.size(); i-- > 0;) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (c >= 'A' && c <= 'Z') first_[c - 'A'] = static_cast<std::uint32_t>(i);
        }
        if (text.size() >= kAbsent) first_.fill(kUnknown);  // too long to index: search instead
    }

    BlockText(const char* text) : BlockText(std::string_view(text)) {}        // NOLINT
    BlockText(const std::string& text) : BlockText(std::string_view(text)) {}  // NOLINT

    std::string_view Text() const { return text_; }

    // Position of the first occurrence of `address`, or npos.
    size_t Find(std::string_view address) const {
        if (address.size() == 1 && address[0] >= 'A' && address[0] <= 'Z') {
            std::uint32_t at = first_[static_cast<size_t>(address[0] - 'A')];
            if (at == kAbsent) return std::string_view::npos;
            if (at != kUnknown) return at;
        }
        return text_.find(address);
    }

private:
    static constexpr std::uint32_t kAbsent = 0xFFFFFFFFu;
    static constexpr std::uint32_t kUnknown = 0xFFFFFFFEu;
    std::string_view text_;
    std::array<std::uint32_t, 26> first_;
};

}  // namespace mirelto
