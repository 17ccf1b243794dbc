// Numbers written into NC text and read out of it.
//
// Every number written into NC text goes through FormatInt and FormatReal,
// every number read out of it through NumberAfter, so the system writes and
// reads numbers one way only.
#pragma once

#include <string>
#include <string_view>

namespace mirelto {

// ---- numbers written into NC text ----

// Zero-padded decimal, minimum width 1 to 8; any other width counts as 9.
// A minus sign counts in the width: FormatInt(-5, 3) is "-05".
std::string FormatInt(int n, int width);
void AppendFormatInt(std::string& out, int n, int width);

// Fixed-point text with exactly `decimals` digits after the point ("####0."
// plus zeros).  The value is first taken to 15 significant digits, then
// rounded with halves away from zero; an all-zero result has no minus sign.
// A value that is not finite raises NumberRangeError.
std::string FormatReal(double x, int decimals);
void AppendFormatReal(std::string& out, double x, int decimals);

namespace detail {
// The general way of FormatReal, which the fast way must always agree with.
void AppendFormatRealBySignificantDigits(std::string& out, double x, int decimals);
}  // namespace detail

// ---- numbers read out of NC text ----

// The number written after the first occurrence of `letters` (blanks removed
// first); 0 when there is none.  Decimal numbers only: sign, digits, point,
// digits, optional exponent.
double NumberAfter(std::string_view text, std::string_view letters);

// A decimal number as the C library reads it (sign, digits, point, digits,
// exponent), written in full; the caller has checked its syntax.
double ReadDecimal(std::string_view number);

// The value cut toward zero to a 32-bit integer.  Raises NumberRangeError
// for a value that is not finite or lies outside the 32-bit range.
// Asked for nearly every word of every block, so the usual case is inline.
[[noreturn]] void ThrowOutOfIntRange(double value);
inline int TruncToInt(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) ThrowOutOfIntRange(value);
    return static_cast<int>(value);
}

}  // namespace mirelto
