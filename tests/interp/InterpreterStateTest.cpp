#include <gtest/gtest.h>

#include <stdexcept>

#include "interp/BlockInterpreter.h"

namespace mirelto {
namespace {

// Everything a reader says about the latest block and the seed, to compare a
// reset interpreter with a new one.
std::string Snapshot(const BlockInterpreter& nc) {
    std::string s = std::to_string(nc.BlockCount()) + "|" + std::string(nc.GetBlockText(0));
    for (int i : {0, 1, -1, 5}) {
        s += "|" + std::to_string(nc.GetX(i)) + "," + std::to_string(nc.GetY(i)) + "," + std::to_string(nc.GetZ(i));
        s += "|" + std::to_string(nc.GetAbsoluteX(i)) + "," + std::to_string(nc.GetAbsoluteZ(i));
        s += "|" + std::to_string(nc.GetT(i)) + "," + std::to_string(nc.GetActiveTool(i)) + "," +
             std::to_string(static_cast<int>(nc.GetCommentState(i)));
        s += "|" + nc.GetDistanceModeText(i) + nc.GetMotionModeText(i);
    }
    s += "|" + nc.GetCodeText(0) + "|" + nc.GetCommentText(0) + "|" + std::to_string(nc.Groups().ScanCount());
    s += "|" + std::to_string(nc.Coordinates().ScanCount()) + std::to_string(nc.Tools().ScanCount()) +
         std::to_string(nc.Feed().ScanCount()) + std::to_string(nc.Feed().F.GetCount());
    return s;
}

TEST(InterpreterState, NewInterpreterHoldsTheSeedBlock) {
    BlockInterpreter nc;
    EXPECT_EQ(nc.BlockCount(), 1);
    EXPECT_EQ(nc.GetBlockText(0), "G90G00G17");
    EXPECT_EQ(nc.GetZ(0), 500.0);
    EXPECT_EQ(nc.GetAbsoluteZ(0), 500.0);
    EXPECT_EQ(nc.GetX(0), 0.0);
    EXPECT_EQ(nc.GetActiveTool(0), 0);
    EXPECT_EQ(nc.GetCommentState(0), CommentState::NoComment);
    EXPECT_EQ(nc.Coordinates().X.GetText(0), "X0.000");
    EXPECT_EQ(nc.Coordinates().Z.GetText(0), "Z500.000");
    EXPECT_EQ(nc.Tools().T.GetText(0), "T00");
    EXPECT_EQ(nc.SequenceNumber().N.GetText(0), "N0000");
    EXPECT_EQ(nc.Feed().F.GetCount(), 0);
    EXPECT_EQ(nc.GetDistanceModeText(0), "G90");
    EXPECT_EQ(nc.GetMotionModeText(0), "G00");
}

TEST(InterpreterState, IndexZeroMeansTheLatestBlockExceptForBlockText) {
    BlockInterpreter nc;
    nc.ReadBlock("G90G54G00X10.Y20.");
    EXPECT_EQ(nc.BlockCount(), 2);
    EXPECT_EQ(nc.GetX(0), 10.0);
    EXPECT_EQ(nc.GetX(1), 10.0);
    EXPECT_EQ(nc.GetZ(1), 500.0);  // the absolute fill wrote the seed's Z
    EXPECT_EQ(nc.GetBlockText(1), "G90G54G00X10.Y20.");
    EXPECT_EQ(nc.GetBlockText(0), "G90G00G17");
    EXPECT_EQ(nc.GetX(-1), 0.0);  // a negative index reads the seed
    for (int i = 0; i < 3; ++i) nc.ReadBlock("X1.");
    EXPECT_EQ(nc.GetZ(1000), nc.GetZ(4));
    EXPECT_THROW(nc.GetBlockText(5), std::out_of_range);
    EXPECT_THROW(nc.GetBlockText(-1), std::out_of_range);
}

TEST(InterpreterState, ToolHistories) {
    BlockInterpreter nc;
    struct Step {
        const char* line;
        int active;
    } steps[] = {{"T5", 0}, {"M06", 5}, {"T0", 5}, {"T7M06", 7}};
    for (const Step& s : steps) {
        nc.ReadBlock(s.line);
        EXPECT_EQ(nc.GetActiveTool(0), s.active) << s.line;
    }
}

TEST(InterpreterState, ResetAnswersExactlyAsANewInterpreter) {
    BlockInterpreter fresh;
    BlockInterpreter used(6, "(", ")", "[", "]", "", "");
    for (int i = 0; i < 50; ++i) {
        std::string line = "N";
        line += std::to_string(i);
        line += "G91G01X1.Y2.Z-1.F100.T3M06(A)";
        used.ReadBlock(line);
        used.ReadBlock("G41D1S500G54.1P2[B]");
    }
    used.ReadBlock("G01(OPEN");
    used.Reset();
    EXPECT_EQ(Snapshot(used), Snapshot(fresh));
    EXPECT_EQ(used.CommentBegins()[1], "");
    EXPECT_EQ(used.CommentEnds()[1], "");
    used.ReadBlock("G01X5.(A)");
    fresh.ReadBlock("G01X5.(A)");
    EXPECT_EQ(Snapshot(used), Snapshot(fresh));
}

// A block that fails wherever it fails (the comment syntax error of the block
// before, a number that cannot be taken in the working text, in the G-code
// scan or in the tool records) leaves the interpreter as it was: it answers
// as before, and the next block reads as if the failed one had never come.
TEST(InterpreterState, AFailedBlockLeavesTheInterpreterAsItWas) {
    struct Case {
        const char* before;
        const char* failing;
    } cases[] = {
        {"X1)", "G01X2."},                   // syntax error of the block before
        {"G91G01X1.", "G04X1e300"},          // dwell time out of range
        {"T1M6", "G99999999999X3."},         // G code out of range
        {"G90G00Z123.", "T99999999999"},     // tool number out of range
        {"G90G00Z1.", "M99999999999"},       // M code out of range, read for the tool change
        {"G91G01X1.", "G54.1P99999999999"},  // extended offset out of range, read by the deleting walk
    };
    for (const Case& c : cases) {
        BlockInterpreter nc, clean;
        for (BlockInterpreter* i : {&nc, &clean}) {
            i->ReadBlock("N1G54G00X10.(A)");
            i->ReadBlock(c.before);
        }
        const std::string before = Snapshot(nc);
        EXPECT_ANY_THROW(nc.ReadBlock(c.failing)) << c.failing;
        EXPECT_EQ(Snapshot(nc), before) << c.failing;
        if (clean.GetCommentState(0) == CommentState::SyntaxError) continue;  // the program ends there
        nc.ReadBlock("X5.");
        clean.ReadBlock("X5.");
        EXPECT_EQ(Snapshot(nc), Snapshot(clean)) << c.failing;
    }
}

}  // namespace
}  // namespace mirelto
