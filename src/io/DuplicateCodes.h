// The codes of CP932 that iconv reads but does not write back (it writes
// the same character's other code), found once from iconv itself, and the
// private-use characters that stand for them (io/Encoding.h,
// HasDuplicateCodes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirelto {

// Whether the encoding is CP932 under one of its names.
bool IsCp932Name(std::string_view encoding);

// A lead byte of a two-byte CP932 code.
inline bool IsCp932Lead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// The UTF-8 of the character that stands for the two-byte code, when it is
// one iconv does not write back; else empty.
std::string_view KeptCodeCharacter(unsigned char lead, unsigned char trail);
// The UTF-8 length of every character that stands for a code.
inline constexpr size_t kKeptCodeLength = 4;
// The code a character at the start of `text` stands for, when it is one of them.
std::optional<std::uint16_t> KeptCodeOf(std::string_view text);

}  // namespace mirelto
