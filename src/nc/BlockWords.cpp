#include "nc/BlockWords.h"

#include <cstdint>

#include "nc/AddressWord.h"

namespace mirelto {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Most NC numbers have a few digits.  Up to 15 of them, mantissa and power
// of ten are exact doubles and one division rounds correctly; the general
// reading (ReadDecimal) takes this same way for them, so both agree.
constexpr int kFastDigits = 15;
constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The number text that starts at `begin`, read in the constructor's walk
// without a call for each letter.
inline WordNumber NumberAt(const char* begin, const char* end) {
    if (begin == end) return {};
    const char first = *begin;
    if (first == '$') return {std::string_view(begin, static_cast<size_t>(end - begin)), 0.0};
    const bool sign = first == '+' || first == '-';
    if (!sign && first != '.' && !IsDigit(first)) return {};
    const char* p = begin + (sign ? 1 : 0);
    const char* point = nullptr;
    // The mantissa may wrap past kFastDigits digits; it is then not used.
    std::uint64_t mantissa = 0;
    int digits = 0;
    for (; p != end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit < 10) {
            mantissa = mantissa * 10 + digit;
            ++digits;
        } else if (*p == '.' && point == nullptr) {
            point = p;
        } else {
            break;
        }
    }
    const std::string_view text(begin, static_cast<size_t>(p - begin));
    if (digits == 0) return {text, 0.0};  // a lone sign or point, or a sign and a point
    if (digits > kFastDigits) return {text, AddressWord::NumberTextValue(text)};
    const int fractionDigits = point == nullptr ? 0 : static_cast<int>(p - point - 1);
    const double value = static_cast<double>(mantissa) / kPowers[fractionDigits];
    return {text, first == '-' ? -value : value};
}

}  // namespace

BlockWords::BlockWords(std::string_view text) : text_(text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned index = static_cast<unsigned char>(text[i]) - unsigned{'A'};
        if (index >= 26 || ((present_ >> index) & 1u)) continue;
        present_ |= 1u << index;
        const Number n = NumberAt(text.data() + i + 1, text.data() + text.size());
        slots_[index] = {n.text.data(), n.text.size(), n.value};
        // A number holds no letters, unless it is "$" and the rest of the
        // text, whose letters still count.
        if (!n.text.empty() && n.text.front() != '$') i += n.text.size();
    }
}

BlockWords::Number BlockWords::DecodeNumber(std::string_view rest) {
    return NumberAt(rest.data(), rest.data() + rest.size());
}

}  // namespace mirelto
