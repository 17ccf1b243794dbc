// Text, number and path helpers shared by the whole system.
//
// Every number written into NC text goes through FormatInt and FormatReal,
// every number read out of it through NumberAfter and NumberAt, so the system
// writes and reads numbers one way only.  Texts are UTF-8; positions count
// bytes, which is exact for the ASCII letters and delimiters that NC text is
// searched for.  1-based positions use 0 for "not found"; FindText is 0-based
// and uses -1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// The number that begins at the 1-based position (blanks removed), or 0 when
// the text there does not begin with "+", "-", "." or a digit.
double NumberAt(std::string_view text, long position);

// A decimal number as the C library reads it (sign, digits, point, digits,
// exponent), written in full; the caller has checked its syntax.
double ReadDecimal(std::string_view number);

// The value cut toward zero to a 32-bit integer.  Raises NumberRangeError
// for a value that is not finite or lies outside the 32-bit range.
int TruncToInt(double value);

// ---- text editing ----

// 1-based position of the first occurrence of `wanted`, 0 when it does not
// occur or is empty.
long Pos(std::string_view text, std::string_view wanted);

// 0-based position of the first occurrence, -1 when none; "" is found at 0.
long FindText(std::string_view text, std::string_view wanted);

// Whether `part` occurs in the text ("" occurs in every text).
inline bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string ReplaceFirst(std::string_view text, std::string_view old, std::string_view replacement);
std::string ReplaceAll(std::string_view text, std::string_view old, std::string_view replacement);

// Removes blanks, ideographic blanks (U+3000) and tabs.
std::string RemoveBlanks(std::string_view text);
bool HasBlanks(std::string_view text);

// At most `count` characters from the 1-based position.
std::string CopyText(std::string_view text, long position, long count);

// Tokens between runs of the (ASCII) separator characters; no empty tokens.
std::vector<std::string> SplitText(std::string_view text, std::string_view separators);

// ---- paths (Linux rules: "/" separates folders, there is no drive) ----

struct PathParts {
    std::string folder;     // with its trailing "/"
    std::string name;       // file name without extension
    std::string extension;  // from the last "." of the file name, point included
};

// Fills `parts` and gives the path unchanged.
std::string SplitPath(const std::string& path, PathParts& parts);
std::string GetFileName(const std::string& path);
std::string GetBaseName(const std::string& path);
bool IsDirectory(const std::string& path);

}  // namespace mirelto
