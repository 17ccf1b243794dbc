// Text searching and editing.  Texts are UTF-8; positions count bytes, which
// is exact for the ASCII letters and delimiters that NC text is searched for.
// 1-based positions use 0 for "not found"; FindText is 0-based and uses -1.
#pragma once

#include <string>
#include <string_view>

namespace mirelto {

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

// Removes blanks, ideographic blanks (U+3000) and tabs.
std::string RemoveBlanks(std::string_view text);
bool HasBlanks(std::string_view text);

}  // namespace mirelto
