#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "motion/MotionModel.h"
#include "motion/MotionRun.h"

namespace mirelto::motion {
namespace {

// What the conversion writes, read as the OSP control reads it.
const PathCase kOspPaths[] = {
    {"FrameByG15H", {"G15H1", "G90G00X0.Y0."}, 0, "rapid w1 w1 ref"},
    {"FrameExtended", {"G15H7", "G90G00X1."}, 0, "rapid w7+1 ref ref"},
    {"G56MovesOnlyItsAxes", {"G90G00X0.Y0.", "G56H01Z50."}, 1, "rapid w1 w1 w1+50"},
    {"G53IsNoMachineMove", {"G90G00Z10.", "G53", "X5."}, 1, "rapid w1+5 ref w1+10"},
    {"RaiseIsZHome", {"G90G00X1.Z5.", "G91Z1000."}, 1, "rapid w1+1 ref ref"},
    {"RaiseWithMotionCode", {"G90G01X1.Z5.", "G00G91Z1000.", "G01", "G90"}, 1, "rapid w1+1 ref ref"},
    {"SmallRaiseIsARaise", {"G90G00Z5.", "G91Z10."}, 1, "rapid ref ref w1+15"},
    {"CommentedOut", {"( M6 )(T03)", "(G08P1)", "( G01X5. )"}, 0, ""},
    {"DwellInSeconds", {"G04P1.500", "G04X1."}, 0, ""},
    {"M53ReturnsToG71Level", {"G90G00X0.Y0.Z50.", "M53G71Z30.000", "G81X10.Z-10.R2.F100."}, 2,
     "rapid w1+10 w1 w1+50 | rapid w1+10 w1 w1+2 | feed w1+10 w1 w1-10 | rapid w1+10 w1 w1+30"},
    {"M54ReturnsToR", {"G90G00X0.Y0.Z50.", "M54", "G81X10.Z-10.R2.F100."}, 2,
     "rapid w1+10 w1 w1+50 | rapid w1+10 w1 w1+2 | feed w1+10 w1 w1-10 | rapid w1+10 w1 w1+2"},
    {"NcylDefinesOnly", {"G90G00X0.Y0.Z50.", "M53G71Z50.000", "NCYL G81Z-10.R2.F100.", "X10."}, 2,
     "rapid w1+10 w1 w1+50 | rapid w1+10 w1 w1+2 | feed w1+10 w1 w1-10 | rapid w1+10 w1 w1+50"},
    // G71 sets a Z level: where M53 returns a cycle along Y is not known.
    {"M53OffTheZAxisIsUnknown", {"G90G00X30.Y30.Z30.", "G18", "M53G71Z40.000", "G81X10.Y12.Z5.R20.F100."}, 3,
     "rapid w1+10 w1+30 w1+5 | rapid w1+10 w1+20 w1+5 | feed w1+10 w1+12 w1+5 | rapid w1+10 ? w1+5"},
    // G codes the OSP model does not know: their axes are unknown after them.
    {"FanucCodesAreNotFollowed", {"G92X0.", "G28Z0.", "G90G00X1."}, 0, "rapid w1+1 ref ?"},
};

class OspPath : public testing::TestWithParam<PathCase> {};

TEST_P(OspPath, Moves) {
    const PathCase& c = GetParam();
    EXPECT_EQ(RunLines(Dialect::Osp, c.lines, c.from).Path(), c.path);
}

INSTANTIATE_TEST_SUITE_P(Osp, OspPath, testing::ValuesIn(kOspPaths),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(OspReading, FanucCodesAreNamedOnce) {
    const MotionRun run = RunLines(Dialect::Osp, {"G92X0.", "G92X0.", "G28Z0.", "G98"});
    ASSERT_EQ(run.findings.size(), 3u);
    EXPECT_TRUE(run.Found("\"G92\""));
    EXPECT_TRUE(run.Found("\"G28\""));
    EXPECT_TRUE(run.Found("\"G98\""));
}

// The tool length and the cutter compensation are noted on the moves, G56
// and G53 read as FANUC's G43 and G49.
TEST(OspReading, CompensationNotedAsFanucs) {
    for (auto [dialect, on, off] : {std::tuple{Dialect::Fanuc, "G43H1G41D1G01X1.", "G49G40X2."},
                                    std::tuple{Dialect::Osp, "G56H1G41D1G01X1.", "G53G40X2."}}) {
        MotionModel model(dialect);
        const auto firstMoves = model.Feed(on, 1);
        ASSERT_EQ(firstMoves.size(), 1u);
        const Move first = firstMoves[0];
        EXPECT_EQ(first.lengthComp, 43);
        EXPECT_EQ(first.cutterComp, 41);
        EXPECT_EQ(Describe(first), "feed w1+1 ref ref");
        const auto secondMoves = model.Feed(off, 2);
        ASSERT_EQ(secondMoves.size(), 1u);
        const Move second = secondMoves[0];
        EXPECT_EQ(second.lengthComp, 49);
        EXPECT_EQ(second.cutterComp, 40);
    }
}

// A file's lines, without their line ends.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The moves that go somewhere: a reference return's intermediate point may
// be where the tool already is.
std::vector<std::string> PathOf(Dialect dialect, const std::vector<std::string>& lines) {
    MotionModel model(dialect);
    std::vector<std::string> path;
    long n = 0;
    for (const std::string& line : lines)
        for (const Move& move : model.Feed(line, ++n))
            if (!(SamePlace(move.from[kX], move.to[kX]) && SamePlace(move.from[kY], move.to[kY]) &&
                  SamePlace(move.from[kZ], move.to[kZ])))
                path.push_back(Describe(move));
    return path;
}

// A program and the conversion's output for it move the tool the same way.
TEST(OspReading, GoldenProgramsMoveAsTheirInput) {
    for (const char* folder : {"sample", "rules"}) {
        const std::string base = std::string(MIRELTO_FIXTURES) + "/golden/" + folder + "/";
        const auto fanuc = PathOf(Dialect::Fanuc, ReadLines(base + "P.NC"));
        const auto osp = PathOf(Dialect::Osp, ReadLines(base + "expect.MIN"));
        EXPECT_GT(fanuc.size(), 5u) << folder;
        EXPECT_EQ(fanuc, osp) << folder;
    }
}

}  // namespace
}  // namespace mirelto::motion
