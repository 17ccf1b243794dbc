/*
 * Checks what reading a block does to the recorded words, the absolute position, the modal codes
 * and the active tool. Most tests first put the interpreter at X10 Y20 Z30, then read further
 * lines and compare the state by block index. Since the seed is block 0 and the starting line
 * block 1, the first line under test is block 2. Words and position are compared separately
 * because they part under G91, after G92 and in the block that leaves G91.
 */
#include <gtest/gtest.h>

#include "interp/BlockInterpreter.h"
#include "util/Errors.h"

namespace mirelto {
namespace {

// An interpreter whose latest block holds X 10, Y 20, Z 30 as words and as
// position, under G90, tools 0, comment state 0.
void AtTenTwentyThirty(BlockInterpreter& nc) { nc.ReadBlock("G90X10.Y20.Z30."); }

struct Position {
    double x, y, z;
};

Position Absolute(const BlockInterpreter& nc) { return {nc.GetAbsoluteX(0), nc.GetAbsoluteY(0), nc.GetAbsoluteZ(0)}; }

// The comparison is exact, which works because the positions used here are whole numbers.
void ExpectAt(const BlockInterpreter& nc, Position p, const char* line) {
    Position a = Absolute(nc);
    EXPECT_EQ(a.x, p.x) << line;
    EXPECT_EQ(a.y, p.y) << line;
    EXPECT_EQ(a.z, p.z) << line;
}

// Under G91X5. the X word is 5 and the position 10 + 5 = 15; Y and Z still read 20 and 30 as words
// but are not added again. M06 brings in Z500 only if the block has no Z of its own, and M03M06 is
// no tool change since the first M word decides. G28 is recorded even for G90X5., so that entry
// alone does not prove a reference return.
TEST(ReadBlock, WorkingTextRewrites) {
    struct Case {
        const char* line;
        double x, y, z;             // the coordinate words recorded
        Position absolute;
        const char* nonModal;       // the non-modal code recorded
        const char* distance;
    } cases[] = {
        {"G04X1.5", 10, 20, 30, {10, 20, 30}, "G04", "G90"},
        {"N10G04X2.", 10, 20, 30, {10, 20, 30}, "G04", "G90"},
        {"G04P500", 10, 20, 30, {10, 20, 30}, "G04", "G90"},
        {"G91G28Z0.", 10, 20, 30, {10, 20, 30}, "G28", "G90"},
        {"M06", 0, 0, 500, {0, 0, 500}, "G28", "G90"},
        {"M06Z100.", 0, 0, 100, {0, 0, 100}, "G28", "G90"},
        {"M03M06", 10, 20, 30, {10, 20, 30}, "G28", "G90"},
        {"M99", 0, 0, 500, {0, 0, 500}, "G28", "G90"},
        {"G92X0Y0Z0.", 0, 0, 0, {10, 20, 30}, "G92", "G91"},
        {"G90X5.", 5, 20, 30, {5, 20, 30}, "G28", "G90"},
        {"G91X5.", 5, 20, 30, {15, 20, 30}, "G28", "G91"},
        {"", 10, 20, 30, {10, 20, 30}, "G28", "G90"},
    };
    for (const Case& c : cases) {
        BlockInterpreter nc;
        AtTenTwentyThirty(nc);
        nc.ReadBlock(c.line);
        EXPECT_EQ(nc.GetX(0), c.x) << c.line;
        EXPECT_EQ(nc.GetY(0), c.y) << c.line;
        EXPECT_EQ(nc.GetZ(0), c.z) << c.line;
        ExpectAt(nc, c.absolute, c.line);
        EXPECT_EQ(nc.Groups()[Group::NonModal].GetText(2), c.nonModal) << c.line;
        EXPECT_EQ(nc.GetDistanceModeText(2), c.distance) << c.line;
        // The block text stays as it was read, whatever the working text became.
        EXPECT_EQ(nc.GetBlockText(2), c.line);
    }
}

TEST(ReadBlock, DwellKeepsItsTimeOutOfTheWords) {
    BlockInterpreter nc;
    nc.ReadBlock("N5G01X10.");
    nc.ReadBlock("N10G04X2.");
    EXPECT_EQ(nc.SequenceNumber().N.GetText(2), "N5");  // the whole working text became G04P2000
    // The X of a dwell is a time: taken as a coordinate it would have made this 2.
    EXPECT_EQ(nc.GetX(0), 10.0);
    EXPECT_TRUE(nc.HasGCode(4.0, 0));
    nc.ReadBlock("G43H1Z50.");  // G4 is found in G43, but it is no dwell
    EXPECT_EQ(nc.GetZ(0), 50.0);
    EXPECT_EQ(nc.Tools().H.GetText(3), "H1");
}

TEST(ReadBlock, AbsoluteFillWritesThePreviousPosition) {
    BlockInterpreter nc;
    AtTenTwentyThirty(nc);
    nc.ReadBlock("G90X5.");
    // Five decimals show that the word was written by the fill from the position, not carried over
    // from Y20. as text.
    EXPECT_EQ(nc.Coordinates().Y.GetText(2), "Y20.00000");
    EXPECT_EQ(nc.Coordinates().Z.GetText(2), "Z30.00000");
}

TEST(ReadBlock, IncrementalModeAndLeavingIt) {
    BlockInterpreter nc;
    AtTenTwentyThirty(nc);
    nc.ReadBlock("G91X5.");
    ExpectAt(nc, {15, 20, 30}, "G91X5.");
    nc.ReadBlock("Y2.");
    ExpectAt(nc, {15, 22, 30}, "Y2.");
    // This gives 30 + 500 = 530, and the empty block after it adds nothing.
    nc.ReadBlock("M06");  // the appended Z500.000 counts as an increment
    EXPECT_EQ(nc.GetAbsoluteZ(0), 530.0);
    nc.ReadBlock("");
    EXPECT_EQ(nc.GetAbsoluteZ(0), 530.0);
    nc.ReadBlock("G90X100.");
    EXPECT_EQ(nc.GetX(0), 100.0);
    EXPECT_EQ(nc.GetAbsoluteX(0), 15.0);  // the block leaving G91 keeps the position
    // X100. takes effect on the position only here, one block after it was read.
    nc.ReadBlock("Y1.");
    EXPECT_EQ(nc.GetAbsoluteX(0), 100.0);
}

TEST(ReadBlock, CoordinateSettingMakesLaterBlocksIncremental) {
    BlockInterpreter nc;
    AtTenTwentyThirty(nc);
    nc.ReadBlock("G92X0Y0Z0.");
    nc.ReadBlock("X1.");
    // G92 was recorded as G91 and that mode carries on, so X1. gives 10 + 1 = 11 instead of 1.
    EXPECT_EQ(nc.GetDistanceModeText(3), "G91");
    EXPECT_EQ(nc.GetAbsoluteX(0), 11.0);
}

// M99 replaces the G91 and G01 of the block before with G90 and G00 in its own record.
TEST(ReadBlock, SubprogramEndRecordsTheStartPosition) {
    BlockInterpreter nc;
    AtTenTwentyThirty(nc);
    nc.ReadBlock("G91G01X1.");
    nc.ReadBlock("M99");
    EXPECT_EQ(nc.GetDistanceModeText(3), "G90");
    EXPECT_EQ(nc.GetMotionModeText(3), "G00");
}

// The steps build on each other. T5 alone leaves tool 0 active until M06 puts it in, T0 leaves
// tool 5 there, and T7M06 calls and changes in one block.
TEST(ReadBlock, ToolHistoriesFollowCallsAndChanges) {
    BlockInterpreter nc;
    struct Step {
        const char* line;
        int next, active;
    } steps[] = {{"T5", 5, 0}, {"M06", 5, 5}, {"T0", 5, 5}, {"T7M06", 7, 7}, {"T3", 3, 7}, {"M6", 3, 3}};
    for (const Step& s : steps) {
        nc.ReadBlock(s.line);
        EXPECT_EQ(nc.GetActiveTool(0), s.active) << s.line;
    }
}

TEST(ReadBlock, OutOfRangeToolIsATypedError) {
    BlockInterpreter nc;
    EXPECT_THROW(nc.ReadBlock("T99999999999"), NumberRangeError);
}

TEST(ReadBlock, DwellOfHugeTimeIsATypedError) {
    BlockInterpreter nc;
    // X seconds become whole thousandths, as X2. becomes P2000. The number 1e300 is readable as a
    // double, so the failure is one of range, not of format.
    EXPECT_THROW(nc.ReadBlock("G04X1e300"), NumberRangeError);
}

}  // namespace
}  // namespace mirelto
