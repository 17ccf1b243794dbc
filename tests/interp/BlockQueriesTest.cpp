#include <gtest/gtest.h>

#include "interp/BlockInterpreter.h"

namespace mirelto {
namespace {

TEST(BlockQueries, NewInterpreterFindsNoCode) {
    BlockInterpreter nc;
    EXPECT_FALSE(nc.HasGCode(90.0, 0));
    EXPECT_EQ(nc.GetWorkOffset(0), 0);
}

TEST(BlockQueries, WorkOffsets) {
    struct Case {
        const char* line;
        bool standard, extended;
        int offset;
    } cases[] = {
        {"G90G54G00X10.Y20.", true, false, 54}, {"G54.1P3", false, true, 3}, {"G55G54.1P2", true, true, 2},
        {"G01X1.", false, false, 0},            {"G59", true, false, 59},    {"G540", false, false, 0},
    };
    for (const Case& c : cases) {
        BlockInterpreter nc;
        nc.ReadBlock(c.line);
        EXPECT_EQ(nc.HasStandardWorkOffset(1), c.standard) << c.line;
        EXPECT_EQ(nc.HasExtendedWorkOffset(1), c.extended) << c.line;
        EXPECT_EQ(nc.GetWorkOffset(1), c.offset) << c.line;
    }
}

TEST(BlockQueries, GCodesByValue) {
    BlockInterpreter nc;
    nc.ReadBlock("G90G54G00X10.Y20.");
    EXPECT_TRUE(nc.HasGCode(0.0, 1));
    EXPECT_TRUE(nc.HasGCode(90.0, 0));
    nc.ReadBlock("G04X1.");
    EXPECT_TRUE(nc.HasGCode(4.0, 0));
    nc.ReadBlock("G43H1Z50.");
    EXPECT_FALSE(nc.HasGCode(4.0, 0));
    EXPECT_TRUE(nc.HasGCode(43.0, 0));
    nc.ReadBlock("G43.4H1");
    EXPECT_FALSE(nc.HasGCode(43.0, 0));
    nc.ReadBlock("(G43)X1.");  // comments are not code
    EXPECT_FALSE(nc.HasGCode(43.0, 0));
}

TEST(BlockQueries, ToolsCalledAndChanged) {
    BlockInterpreter nc;
    nc.ReadBlock("T5");
    EXPECT_EQ(nc.GetProgrammedTool(0), 5);
    EXPECT_TRUE(nc.HasProgrammedTool(0));
    EXPECT_FALSE(nc.IsToolChangeBlock());
    nc.ReadBlock("M06");
    EXPECT_EQ(nc.GetToolAtChange(6), 5);
    EXPECT_TRUE(nc.IsToolChangeBlock());
    nc.ReadBlock("T7M06");
    EXPECT_EQ(nc.GetProgrammedTool(0), 7);
    EXPECT_EQ(nc.GetToolAtChange(6), 7);
    nc.ReadBlock("T0");
    EXPECT_FALSE(nc.HasProgrammedTool(0));
    EXPECT_EQ(nc.GetProgrammedTool(0), 0);
}

// The tool words are those of the block's code text, whatever the working
// text became: a dwell or a reference return replaces it, a tool change or
// a subprogram end extends it, and a block that opens a comment keeps
// nothing of the line as code.
TEST(BlockQueries, ToolWordsAreThoseOfTheCodeText) {
    struct Case {
        const char* text;
        int programmed;
        bool change;
        int active;  // -1: not checked
    } cases[] = {
        // The tool put in at a change is the block's T word, and a dwell's
        // working text holds no T word.
        {"G04X1.T5M6", 5, true, 0}, {"G91G28Z0.T3", 3, false, -1}, {"T4M6", 4, true, 4},
        {"M99T2", 2, false, -1},    {"T7(OPEN", 0, false, -1},     {"(A)T8M6(B)", 8, true, 8},
        {"X1.T$", 0, false, -1},    {"T-2M06", 0, true, -1},       {"G90T9", 9, false, -1},
    };
    for (const Case& c : cases) {
        BlockInterpreter nc;
        nc.ReadBlock(c.text);
        EXPECT_EQ(nc.GetProgrammedTool(0), c.programmed) << c.text;
        EXPECT_EQ(nc.IsToolChangeBlock(6), c.change) << c.text;
        if (c.active >= 0) {
            EXPECT_EQ(nc.GetActiveTool(0), c.active) << c.text;
        }
    }
}

TEST(BlockQueries, OnlyTheFirstMWordCounts) {
    BlockInterpreter nc;
    struct Case {
        const char* text;
        bool change;
    } cases[] = {{"M03M06", false}, {"M6", true}, {"M06", true}, {"M6.5", true}, {"X1.", false}, {"M", false}};
    for (const Case& c : cases) EXPECT_EQ(nc.FirstMCodeIs(c.text), c.change) << c.text;
    EXPECT_EQ(BlockInterpreter::ProgrammedToolInText("T-3"), 0);
    EXPECT_EQ(BlockInterpreter::ProgrammedToolInText("M06T12T5"), 12);
}

}  // namespace
}  // namespace mirelto
