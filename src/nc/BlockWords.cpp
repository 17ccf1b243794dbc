#include "nc/BlockWords.h"

#include <cstdint>

#include "nc/AddressWord.h"

namespace mirelto {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Most NC numbers have a few digits: mantissa and power of ten are then exact
// doubles, and one division rounds correctly, as the general reading does.
constexpr std::uint64_t kMantissaLimit = 1ULL << 49;
constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

BlockWords::BlockWords(std::string_view text) : text_(text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c < 'A' || c > 'Z') continue;
        const unsigned index = static_cast<unsigned>(c - 'A');
        if ((present_ >> index) & 1u) continue;
        present_ |= 1u << index;
        numbers_[index] = DecodeNumber(text.substr(i + 1));
        // A number holds no letters, unless it is "$" and the rest of the
        // text, whose letters still count.
        const Number& n = numbers_[index];
        if (!n.text.empty() && n.text.front() != '$') i += n.text.size();
    }
}

BlockWords::Number BlockWords::DecodeNumber(std::string_view rest) {
    if (rest.empty()) return {};
    const char first = rest.front();
    if (first == '$') return {rest, 0.0};
    if (!(first == '+' || first == '-' || first == '.' || IsDigit(first))) return {};
    size_t end = first == '+' || first == '-' ? 1 : 0;
    std::uint64_t mantissa = 0;
    int fractionDigits = 0;
    bool point = false, digits = false, simple = true;
    for (; end < rest.size(); ++end) {
        const char c = rest[end];
        if (IsDigit(c)) {
            digits = true;
            if (mantissa >= kMantissaLimit) {
                simple = false;
            } else {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
                if (point) ++fractionDigits;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    const std::string_view text = rest.substr(0, end);
    if (!digits) return {text, 0.0};  // a lone sign or point, or a sign and a point
    if (!simple || fractionDigits > 22) return {text, AddressWord::NumberTextValue(text)};
    const double value = static_cast<double>(mantissa) / kPowers[fractionDigits];
    return {text, first == '-' ? -value : value};
}

}  // namespace mirelto
