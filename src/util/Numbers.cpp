#include "util/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "util/Errors.h"
#include "util/Text.h"

namespace mirelto {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool StartsNumber(char c) { return c == '+' || c == '-' || c == '.' || IsDigit(c); }

// Widths 1 to 8 stand; everything else is written as width 9.
int EffectiveWidth(int width) { return (width >= 1 && width <= 8) ? width : 9; }

// Reads the longest decimal number at the start of `s` the way the C
// library's string-to-double conversion does, limited to decimal notation.
// Gives 0 when no digits are found.
double ParseDecimalPrefix(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) { ++i; ++digits; }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) { ++i; ++digits; }
    }
    if (digits == 0) return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) ++j;
            i = j;
        }
    }
    return ReadDecimal(s.substr(0, i));
}

// Adds one to a string of decimal digits.
void IncrementDigits(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

double ReadDecimal(std::string_view number) {
    // Most NC numbers have a few digits and no exponent: mantissa and power
    // of ten are then exact doubles, and one division rounds correctly.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    size_t i = 0;
    bool negative = false;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
    std::uint64_t mantissa = 0;
    int fractionDigits = 0;
    bool point = false, simple = true;
    for (; i < number.size(); ++i) {
        char c = number[i];
        if (c == '.' && !point) {
            point = true;
        } else if (IsDigit(c)) {
            if (mantissa >= (1ULL << 49)) {
                simple = false;
                break;
            }
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            if (point) ++fractionDigits;
        } else {
            simple = false;  // an exponent
            break;
        }
    }
    if (simple && fractionDigits <= 22) {
        double value = static_cast<double>(mantissa) / kPowers[fractionDigits];
        return negative ? -value : value;
    }
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    std::string copy(number);
    return strtod_l(copy.c_str(), nullptr, cLocale);
}

// ---- numbers written into NC text ----

void AppendFormatInt(std::string& out, int n, int width) {
    width = EffectiveWidth(width);
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    std::string_view text(digits, end - digits);
    bool negative = n < 0;
    if (negative) {
        out += '-';
        text.remove_prefix(1);
    }
    int pad = width - static_cast<int>(text.size()) - (negative ? 1 : 0);
    if (pad > 0) out.append(static_cast<size_t>(pad), '0');
    out += text;
}

std::string FormatInt(int n, int width) {
    std::string out;
    AppendFormatInt(out, n, width);
    return out;
}

namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// The digits of n with a point before the last `decimals` of them.
void AppendFixed(std::string& out, bool negative, std::uint64_t n, int decimals) {
    char buffer[48];
    const size_t wanted = static_cast<size_t>(decimals) + 1;  // at least "0." and the decimals
    char* digits = buffer + 16;
    char* end = std::to_chars(digits, buffer + sizeof buffer, n).ptr;
    while (static_cast<size_t>(end - digits) < wanted) *--digits = '0';
    if (negative && n != 0) out += '-';
    const size_t integerDigits = static_cast<size_t>(end - digits) - static_cast<size_t>(decimals);
    out.append(digits, integerDigits);
    if (decimals > 0) {
        out += '.';
        out.append(digits + integerDigits, static_cast<size_t>(decimals));
    }
}

}  // namespace

void AppendFormatReal(std::string& out, double x, int decimals) {
    if (!std::isfinite(x)) throw NumberRangeError(x);
    if (decimals < 0) decimals = 0;
    // Fast path: away from a rounding boundary, rounding the scaled value at
    // once gives what rounding its 15 significant digits gives.
    if (decimals <= 8) {
        const double scaled = std::fabs(x) * kPowersOfTen[decimals];
        if (scaled < 1e15) {
            const double whole = std::floor(scaled);
            const double fraction = scaled - whole;
            const double margin = scaled * 1e-13 + 1e-9;
            if (std::fabs(fraction - 0.5) > margin) {
                auto n = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
                AppendFixed(out, x < 0, n, decimals);
                return;
            }
        }
    }
    detail::AppendFormatRealBySignificantDigits(out, x, decimals);
}

void detail::AppendFormatRealBySignificantDigits(std::string& out, double x, int decimals) {
    // Fifteen significant digits d.dddddddddddddde[+-]x, as the platform's
    // own formatting keeps them.
    char buf[40];
    auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14).ptr;
    const char* p = buf;
    bool negative = *p == '-';
    if (negative) ++p;
    char significant[15];
    significant[0] = p[0];
    std::memcpy(significant + 1, p + 2, 14);
    int exponent = 0;
    std::from_chars(p + 17 + (p[17] == '+' ? 1 : 0), end, exponent);

    // kept = the digits of round(|x| * 10^decimals), halves away from zero.
    long keep = static_cast<long>(exponent) + 1 + decimals;
    std::string kept;
    if (keep >= 15) {
        kept.assign(significant, 15);
        kept.append(static_cast<size_t>(keep - 15), '0');
    } else if (keep >= 0) {
        kept.assign(significant, static_cast<size_t>(keep));
        if (significant[keep] >= '5') IncrementDigits(kept);
    }
    size_t firstNonZero = kept.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        kept.clear();
        negative = false;
    } else {
        kept.erase(0, firstNonZero);
    }
    if (kept.size() < static_cast<size_t>(decimals) + 1)
        kept.insert(0, static_cast<size_t>(decimals) + 1 - kept.size(), '0');

    if (negative) out += '-';
    size_t integerDigits = kept.size() - static_cast<size_t>(decimals);
    out.append(kept, 0, integerDigits);
    if (decimals > 0) {
        out += '.';
        out.append(kept, integerDigits, std::string::npos);
    }
}

std::string FormatReal(double x, int decimals) {
    std::string out;
    AppendFormatReal(out, x, decimals);
    return out;
}

// ---- numbers read out of NC text ----

double NumberAfter(std::string_view text, std::string_view letters) {
    if (text.empty()) return 0.0;
    std::string withoutBlanks;
    if (HasBlanks(text)) {
        withoutBlanks = RemoveBlanks(text);
        text = withoutBlanks;
    }
    long at = Pos(text, letters);
    long p = at > 0 ? at + static_cast<long>(letters.size()) : static_cast<long>(letters.size());
    if (p < 1) p = 1;
    if (static_cast<size_t>(p) > text.size()) return 0.0;
    std::string_view rest = text.substr(static_cast<size_t>(p - 1));
    size_t start = 0;
    while (start < rest.size() && !StartsNumber(rest[start])) ++start;
    if (start == rest.size()) return 0.0;
    return ParseDecimalPrefix(rest.substr(start));
}

void ThrowOutOfIntRange(double value) { throw NumberRangeError(value); }

}  // namespace mirelto
