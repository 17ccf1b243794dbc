#include "nc/WordScan.h"

#include <gtest/gtest.h>

#include <string>

namespace mirelto {
namespace {

// The pieces of a text, each as "kind:text", a word with its value.
std::string Pieces(std::string_view text, bool dollarNumbers, std::string_view letters = {}) {
    std::string out;
    WordScan scan(text, {.dollarNumbers = dollarNumbers, .letters = letters});
    for (TextPiece piece; scan.Next(piece);) {
        static constexpr const char* kKinds[] = {"W", "C", "B", "O"};
        out += std::string(out.empty() ? "" : " ") + kKinds[static_cast<int>(piece.kind)] + ":" + std::string(piece.text);
        if (piece.kind == TextPiece::Kind::Word) out += "=" + std::to_string(piece.number.value);
    }
    return out;
}

TEST(WordScan, CutsATextIntoWordsCommentsBlanksAndTheRest) {
    const struct {
        const char* text;
        const char* pieces;
    } cases[] = {
        {"G90G54.1P2X-1.5", "W:G90=90.000000 W:G54.1=54.100000 W:P2=2.000000 W:X-1.5=-1.500000"},
        {"X 10.(NOTE)Y", "O:X B:  O:10. C:(NOTE) O:Y"},
        {"G0 \t X1.", "W:G0=0.000000 B: \t  W:X1.=1.000000"},
        {"Z.5(OPEN", "W:Z.5=0.500000 C:(OPEN"},
        {"#1=2.G01", "O:#1=2. W:G01=1.000000"},
        {"X-.;M30", "O:X O:-. B:; W:M30=30.000000"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Pieces(c.text, false), c.pieces) << c.text;
}

// A "$" number runs to the end of the text: a word to a reader that takes
// it, a lone capital and the rest to one that does not.
TEST(WordScan, ADollarNumberIsTheReadersRule) {
    EXPECT_EQ(Pieces("G01X$1 Y2", true), "W:G01=1.000000 W:X$1 Y2=0.000000");
    EXPECT_EQ(Pieces("G01X$1 Y2", false), "W:G01=1.000000 O:X O:$1 B:  W:Y2=2.000000");
    EXPECT_EQ(Pieces("X$", true), "O:X O:$");
}

// A reader of a few letters finds the same words of them as one of all,
// the others' numbers stepped over; a "$" number of another letter still
// runs to the end.
TEST(WordScan, AReaderOfSomeLettersFindsTheirWordsAlone) {
    const auto words = [](std::string_view text, std::string_view letters) {
        std::string out;
        WordScan scan(text, {.dollarNumbers = true, .letters = letters});
        for (TextPiece piece; scan.Next(piece);)
            if (piece.kind == TextPiece::Kind::Word) out += std::string(piece.text) + " ";
        return out;
    };
    for (const char* text : {"G90X-10.5M3G54.1P2", "N10G01(M5)Z.5M30", "X1.G2Y$1 M3", "G81X$(M3)"}) {
        std::string all;
        WordScan scan(text, {.dollarNumbers = true});
        for (TextPiece piece; scan.Next(piece);)
            if (piece.kind == TextPiece::Kind::Word && (piece.letter == 'G' || piece.letter == 'M'))
                all += std::string(piece.text) + " ";
        EXPECT_EQ(words(text, "GM"), all) << text;
    }
    EXPECT_EQ(words("X1.G2Y$1 M3", "GM"), "G2 ");
}

}  // namespace
}  // namespace mirelto
