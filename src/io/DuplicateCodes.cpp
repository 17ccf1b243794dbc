#include "io/DuplicateCodes.h"

#include <iconv.h>

#include <array>
#include <cctype>
#include <vector>


namespace mirelto {

namespace {

// The characters start at U+F0000, the first of plane 15's private use
// area: CP932's own user-defined codes are read into the BMP's.
constexpr std::uint32_t kFirstCharacter = 0xF0000;

std::string Utf8Of(std::uint32_t c) {
    return {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
            static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
}

// One conversion of a short text; empty when iconv refuses it.
std::string Convert(iconv_t cd, std::string_view text) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buffer[16];
    char* to = buffer;
    size_t toLeft = sizeof buffer;
    if (iconv(cd, &in, &inLeft, &to, &toLeft) == static_cast<size_t>(-1) || inLeft != 0) return {};
    return {buffer, static_cast<size_t>(to - buffer)};
}

struct KeptCodes {
    std::vector<std::uint16_t> codes;  // in order: the index is the character's offset
    std::array<std::int16_t, 0x10000> indexOfCode;
    std::vector<std::string> characters;
};

// One iconv conversion for the search below.
class Conversion {
public:
    Conversion(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Conversion() {
        if (Usable()) iconv_close(cd_);
    }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;
    bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return cd_; }

private:
    iconv_t cd_;
};

// Every two-byte code, read and written back.  Where iconv cannot convert
// CP932 (the decoder that asks would have failed already) none is kept.
KeptCodes FindKeptCodes() {
    KeptCodes kept;
    kept.indexOfCode.fill(-1);
    const Conversion decode("UTF-8", "CP932"), encode("CP932", "UTF-8");
    if (!decode.Usable() || !encode.Usable()) return kept;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsCp932Lead(static_cast<unsigned char>(lead))) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            const char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::string text = Convert(decode.Get(), {code, 2});
            if (text.empty() || Convert(encode.Get(), text) == std::string_view(code, 2)) continue;
            const auto value = static_cast<std::uint16_t>(lead << 8 | trail);
            kept.indexOfCode[value] = static_cast<std::int16_t>(kept.codes.size());
            kept.characters.push_back(Utf8Of(kFirstCharacter + static_cast<std::uint32_t>(kept.codes.size())));
            kept.codes.push_back(value);
        }
    }
    return kept;
}

const KeptCodes& Kept() {
    static const KeptCodes kept = FindKeptCodes();
    return kept;
}

}  // namespace

bool IsCp932Name(std::string_view encoding) {
    std::string upper;
    for (char c : encoding) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "CP932" || upper == "MS932" || upper == "WINDOWS-31J" || upper == "IBM-943" || upper == "CP943";
}

std::string_view KeptCodeCharacter(unsigned char lead, unsigned char trail) {
    const KeptCodes& kept = Kept();
    const std::int16_t index = kept.indexOfCode[static_cast<size_t>(lead << 8 | trail)];
    return index < 0 ? std::string_view() : std::string_view(kept.characters[static_cast<size_t>(index)]);
}

std::optional<std::uint16_t> KeptCodeOf(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    if (text.size() < kKeptCodeLength || s[0] != 0xF3 || (s[1] & 0xF0) != 0xB0) return std::nullopt;  // U+F0000 to U+FFFFF
    const std::uint32_t c = (std::uint32_t{s[0]} & 0x07) << 18 | (std::uint32_t{s[1]} & 0x3F) << 12 |
                            (std::uint32_t{s[2]} & 0x3F) << 6 | (std::uint32_t{s[3]} & 0x3F);
    const KeptCodes& kept = Kept();
    if (c < kFirstCharacter || c - kFirstCharacter >= kept.codes.size()) return std::nullopt;
    return kept.codes[c - kFirstCharacter];
}

}  // namespace mirelto
