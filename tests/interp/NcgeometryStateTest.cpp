#include <gtest/gtest.h>

#include <stdexcept>

#include "interp/Ncgeometry.h"

namespace mirelto {
namespace {

// Everything a reader says about the latest block and the seed, to compare a
// reset interpreter with a new one.
std::string Snapshot(const kNcGeometry& nc) {
    std::string s = std::to_string(nc.BlockCount()) + "|" + std::string(nc.GetBlockText(0));
    for (int i : {0, 1, -1, 5}) {
        s += "|" + std::to_string(nc.GetX(i)) + "," + std::to_string(nc.GetY(i)) + "," + std::to_string(nc.GetZ(i));
        s += "|" + std::to_string(nc.GetAbsoluteX(i)) + "," + std::to_string(nc.GetAbsoluteZ(i));
        s += "|" + std::to_string(nc.GetT(i)) + "," + std::to_string(nc.GetActiveTool(i)) + "," +
             std::to_string(nc.GetCommentState(i));
        s += "|" + nc.GetDistanceModeText(i) + nc.GetMotionModeText(i);
    }
    s += "|" + nc.GetCodeText(0) + "|" + nc.GetCommentText(0) + "|" + std::to_string(nc.kNcGCode::ScanCount);
    s += "|" + std::to_string(nc.kNcXY::ScanCount) + std::to_string(nc.kNcTool::ScanCount) +
         std::to_string(nc.kNcFeed::ScanCount) + std::to_string(nc.F.GetCount());
    return s;
}

TEST(kNcGeometryState, NewInterpreterHoldsTheSeedBlock) {
    kNcGeometry nc;
    EXPECT_EQ(nc.BlockCount(), 1);
    EXPECT_EQ(nc.GetBlockText(0), "G90G00G17");
    EXPECT_EQ(nc.GetZ(0), 500.0);
    EXPECT_EQ(nc.GetAbsoluteZ(0), 500.0);
    EXPECT_EQ(nc.GetX(0), 0.0);
    EXPECT_EQ(nc.GetActiveTool(0), 0);
    EXPECT_EQ(nc.GetCommentState(0), 0);
    EXPECT_EQ(nc.X.GetText(0), "X0.000");
    EXPECT_EQ(nc.Z.GetText(0), "Z500.000");
    EXPECT_EQ(nc.T.GetText(0), "T00");
    EXPECT_EQ(nc.N.GetText(0), "N0000");
    EXPECT_EQ(nc.F.GetCount(), 0);
    EXPECT_EQ(nc.GetDistanceModeText(0), "G90");
    EXPECT_EQ(nc.GetMotionModeText(0), "G00");
}

TEST(kNcGeometryState, IndexZeroMeansTheLatestBlockExceptForBlockText) {
    kNcGeometry nc;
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

TEST(kNcGeometryState, ToolHistories) {
    kNcGeometry nc;
    struct Step {
        const char* line;
        int active;
    } steps[] = {{"T5", 0}, {"M06", 5}, {"T0", 5}, {"T7M06", 7}};
    for (const Step& s : steps) {
        nc.ReadBlock(s.line);
        EXPECT_EQ(nc.GetActiveTool(0), s.active) << s.line;
    }
}

TEST(kNcGeometryState, ResetAnswersExactlyAsANewInterpreter) {
    kNcGeometry fresh;
    kNcGeometry used(6, "(", ")", "[", "]", "", "");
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
    EXPECT_EQ(used.CommentBegin[1], "");
    used.ReadBlock("G01X5.(A)");
    fresh.ReadBlock("G01X5.(A)");
    EXPECT_EQ(Snapshot(used), Snapshot(fresh));
}

}  // namespace
}  // namespace mirelto
