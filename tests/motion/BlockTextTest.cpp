#include "motion/BlockText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirelto::motion {
namespace {

// A line's words as "X10.5=10.5" pieces, and its kind.
std::string Read(const std::string& line) {
    BlockText block;
    ReadBlockText(line, false, block);
    std::string out = block.kind == LineKind::Block ? "block:" : block.kind == LineKind::Macro ? "macro:" : "empty:";
    for (const Word& w : block.words) out += " " + std::string(w.text) + "=" + std::to_string(w.value);
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (const Word* last = block.Last(letter); last != nullptr) out += " last" + std::string(1, letter);
    return out;
}

// Plain lines (words and blanks) are read in one walk; a comment behind
// them sends the same words through the general reading, which must agree.
TEST(BlockText, PlainLinesReadAsTheGeneralReadingDoes) {
    for (const char* line : {"G01X10.5Y-2.", "N10 G90 G94 G17", "G0 X1. Y2. Z3.", "X-.5Y+2Z0", "G54.1P2X1.",
                             "T01M06", "G1X1.X2.", "M30", ""}) {
        const std::string plain = Read(line);
        std::string viaComment = Read(std::string(line) + "(C)");
        if (*line == '\0') viaComment = plain;  // a comment alone is an empty line too
        EXPECT_EQ(plain, viaComment) << line;
    }
    // What the walk leaves to the general reading, read as before.
    EXPECT_EQ(Read("X 10. Y - 5.8 4"), "block: X 10.=10.000000 Y - 5.8 4=-5.840000 lastX lastY");
    EXPECT_EQ(Read("IF[#1GT2]GOTO10"), "macro:");
    EXPECT_EQ(Read("DO1"), Read("DO1(C)"));
    EXPECT_EQ(Read("G01X"), Read("G01X(C)"));
}

}  // namespace
}  // namespace mirelto::motion
