#include "io/DuplicateCodes.h"

#include <gtest/gtest.h>

#include <string>

#include "io/Encoding.h"
#include "run/ConvertFile.h"

namespace mirelto {
namespace {

// Every two-byte code of CP932 that reads as text is written back as the
// same two bytes, the codes of one character given twice (NEC's row 13, the
// IBM extensions and NEC's selection of them) included; and a code cut
// between two pieces of input reads the same.
TEST(DuplicateCodes, EveryCp932CodeComesBackAsItWent) {
    int codes = 0, duplicates = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsCp932Lead(static_cast<unsigned char>(lead))) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            Decoder decoder("CP932");
            std::string text;
            if (!decoder.Feed(code.data(), 1, text) || !decoder.Feed(code.data() + 1, 1, text) || text.empty() ||
                !decoder.Finish())
                continue;
            ++codes;
            if (!KeptCodeCharacter(code[0], code[1]).empty()) ++duplicates;
            Encoder encoder("CP932");
            std::string back;
            ASSERT_TRUE(encoder.Encode(text, back)) << std::hex << lead << trail;
            EXPECT_EQ(back, code) << std::hex << lead << trail;
        }
    }
    EXPECT_GT(codes, 9000);
    EXPECT_GT(duplicates, 300);  // 398 with glibc's tables
}

// A reader that only shows the text reads a duplicate code as the character
// itself; the conversion writes a comment's duplicate codes as they were.
TEST(DuplicateCodes, TheConversionKeepsThemAndTheViewShowsTheCharacter) {
    const std::string comment = "(\xEE\xE0\x87\x90\xFA\x54\x89\xC1)";  // 髙 ≒ ￢ 加, three of them given twice
    Decoder shown("CP932", false);
    std::string text;
    ASSERT_TRUE(shown.Feed(comment.data(), comment.size(), text));
    EXPECT_EQ(text, "(\xE9\xAB\x99\xE2\x89\x92\xEF\xBF\xA2\xE5\x8A\xA0)");
    const std::string converted = ConvertBytes("G01X1." + comment + "\n", "P.NC", {"CP932", "CP932", "CP1252"});
    EXPECT_EQ(converted, "G01X1." + comment + "\r\n");
}

}  // namespace
}  // namespace mirelto
