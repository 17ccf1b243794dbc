#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "motion/MotionModel.h"
#include "motion/MotionRun.h"

namespace mirelto::motion {
namespace {

// From the frame's zero, Z included.
const std::string kAtZero = "G90G54G00X0.Y0.Z0.";

const PathCase kFanucPaths[] = {
    {"StartsAtHome", {"G00X10.Y20."}, 0, "rapid w1+10 w1+20 ref"},
    {"Incremental", {"G91G00X10.", "X5.Z-3."}, 0, "rapid ref+10 ref ref | rapid ref+15 ref ref-3"},
    {"InchesInMm", {"G20G90G00X1.", "G21X1."}, 0, "rapid w1+25.4 ref ref | rapid w1+1 ref ref"},
    {"FeedIsModal", {"G01X1.", "Y2."}, 0, "feed w1+1 ref ref | feed w1+1 w1+2 ref"},
    {"CommentsAndMarks", {"%", "O0001(G00X5.)", "N10(X9.)G00X1.", "/X2.", "(X3.)"}, 0,
     "rapid w1+1 ref ref | rapid w1+2 ref ref"},
    // A macro sign inside nested comments is a comment's: the block moves.
    {"SignInANestedComment", {"(A(B)#)G00X1."}, 0, "rapid w1+1 ref ref"},
    // Arcs
    {"ArcIJ", {kAtZero, "G02X10.Y0.I5."}, 1, "cw w1+10 w1 w1 @ w1+5 w1 w1"},
    {"ArcRPositive", {kAtZero, "G03X10.Y10.R10."}, 1, "ccw w1+10 w1+10 w1 @ w1 w1+10 w1"},
    {"ArcRNegative", {kAtZero, "G03X10.Y10.R-10."}, 1, "ccw w1+10 w1+10 w1 @ w1+10 w1 w1"},
    {"ArcRClockwise", {kAtZero, "G02X10.Y10.R10."}, 1, "cw w1+10 w1+10 w1 @ w1+10 w1 w1"},
    {"FullCircle", {kAtZero, "G02I5."}, 1, "cw w1 w1 w1 @ w1+5 w1 w1"},
    {"Helical", {kAtZero, "G03X10.Y10.Z-5.R10."}, 1, "ccw w1+10 w1+10 w1-5 @ w1 w1+10 w1"},
    {"PlaneZXByR", {kAtZero, "G18G02X10.Z10.R10."}, 1, "cw w1+10 w1 w1+10 @ w1 w1 w1+10"},
    {"PlaneZXByIK", {kAtZero, "G18G02X10.Z10.I0.K10."}, 1, "cw w1+10 w1 w1+10 @ w1 w1 w1+10"},
    {"PlaneYZ", {kAtZero, "G19G02Y10.Z10.J10."}, 1, "cw w1 w1+10 w1+10 @ w1 w1+10 w1"},
    {"ArcIncremental", {kAtZero, "G91G02X10.Y0.I5.J0."}, 1, "cw w1+10 w1 w1 @ w1+5 w1 w1"},
    // Under G20 the centre's offsets are inches as the axes are, each of I J K.
    {"ArcInchesI", {"G20" + kAtZero, "G02X1.Y0.I0.5"}, 1, "cw w1+25.4 w1 w1 @ w1+12.7 w1 w1"},
    {"ArcInchesJ", {"G20" + kAtZero, "G03X0.Y1.J0.5"}, 1, "ccw w1 w1+25.4 w1 @ w1 w1+12.7 w1"},
    {"ArcInchesK", {"G20" + kAtZero, "G18G02X0.Z1.K0.5"}, 1, "cw w1 w1 w1+25.4 @ w1 w1 w1+12.7"},
    // Shifts and machine coordinates
    {"G92AtAPoint", {"G90G00X10.Y10.Z10.", "G92X0.Y0.", "G00X5."}, 1, "rapid w1+15 w1+10 w1+10"},
    // The point the tool is at takes the coordinates G92 gives: its zero is
    // that far the other way.
    {"G92Signs", {"G90G00X10.Y10.Z10.", "G92X2.Y-3.", "G00X5.Y5."}, 1, "rapid w1+13 w1+18 w1+10"},
    // G92 shifts every frame alike, and ends the G52 shift on its axes.
    {"G92ShiftsEveryFrame", {"G90G54G00X10.Y10.Z10.", "G92X0.Y0.", "G55X5."}, 2, "rapid w2+15 w1+10 w1+10"},
    {"G92AtHomeLeavesOtherFramesUnknown", {"G92X0.", "G55G90G00X5."}, 1, "rapid ? ref ref"},
    {"G92EndsTheLocalShift", {"G52X100.", "G90G00X5.", "G92X0.", "G55X1."}, 3, "rapid w2+106 ref ref"},
    {"G92AtHome", {"G92X0.Y0.Z0.", "G90G00X5.Z-2."}, 0, "rapid ref+5 ref ref-2"},
    {"G52Shift", {"G52X100.", "G90G00X5.", "G52X0.", "X5."}, 0, "rapid w1+105 ref ref | rapid w1+5 ref ref"},
    {"G53Machine", {"G90G00Z10.", "G53X-100.Z0."}, 1, "rapid ref-100 ref ref"},
    // G53 is absolute: under G91 it moves nothing (said), and what follows
    // moves from where the tool stands.
    {"G53UnderG91IsNoMove", {"G21G90G54G0X10.Y10.Z5.", "G91G53Z0.", "G90X20."}, 1, "rapid w1+20 w1+10 w1+5"},
    // A control ignores blanks inside a block's words.
    {"BlanksInsideWords", {"G0 X 10. Y 5. Z 3.", "G1\tX\t20."}, 0, "rapid w1+10 w1+5 w1+3 | feed w1+20 w1+5 w1+3"},
    {"BlanksInsideNumbers", {"G90 G0 X 38.13 3 Y - 5.848 Z - 47.006", "G 0 1 X 1 0 . 5"}, 0,
     "rapid w1+38.133 w1-5.848 w1-47.006 | feed w1+10.5 w1-5.848 w1-47.006"},
    // Pecks that end at the depth but for floating point: no peck of no depth.
    {"PecksToTheDepthWithinItsIncrement", {"G21G90G54G0X0Y0Z39.252F100.", "G91G99G73Z-10.048R-8.754Q5.024"}, 1,
     "rapid w1 w1 w1+30.498 | feed w1 w1 w1+25.474 | rapid w1 w1 w1+25.728 | feed w1 w1 w1+20.45 | "
     "rapid w1 w1 w1+30.498"},
    // Reference returns: the intermediate point, then the reference point
    {"G28Incremental", {"G90G00X10.Y10.Z10.", "G91G28Z0."}, 1,
     "rapid w1+10 w1+10 w1+10 | rapid w1+10 w1+10 ref"},
    {"G28Absolute", {"G90G00X10.Y10.Z10.", "G28X20.Y20."}, 1,
     "rapid w1+20 w1+20 w1+10 | rapid ref ref w1+10"},
    {"G30SecondPoint", {"G90G00Z10.", "G30Z5."}, 1, "rapid ref ref w1+5 | rapid ref ref r2"},
    {"G30ThirdPoint", {"G90G00Z10.", "G30P3Z5."}, 1, "rapid ref ref w1+5 | rapid ref ref r3"},
    // Frames
    {"FrameG55", {"G55G90G00X1."}, 0, "rapid w2+1 ref ref"},
    {"FrameG59", {"G59G90G00X1."}, 0, "rapid w6+1 ref ref"},
    {"FrameExtended", {"G54.1P2G90G00X1."}, 0, "rapid w8+1 ref ref"},
    {"FrameIsModal", {"G56", "G90G00X1."}, 0, "rapid w3+1 ref ref"},
    // Cycle repeats, incremental: R from the initial level, depth from R
    {"CycleRepeatsIncremental", {"G90G00X0.Y0.Z50.", "G91G99G81X10.Z-12.R-48.K3"}, 1,
     "rapid w1+10 w1 w1+50 | rapid w1+10 w1 w1+2 | feed w1+10 w1 w1-10 | rapid w1+10 w1 w1+2 | "
     "rapid w1+20 w1 w1+2 | feed w1+20 w1 w1-10 | rapid w1+20 w1 w1+2 | "
     "rapid w1+30 w1 w1+2 | feed w1+30 w1 w1-10 | rapid w1+30 w1 w1+2"},
    {"CycleRepeatsAbsolute", {"G90G00X0.Y0.Z50.", "G99G81X10.Z-10.R2.L2"}, 1,
     "rapid w1+10 w1 w1+50 | rapid w1+10 w1 w1+2 | feed w1+10 w1 w1-10 | rapid w1+10 w1 w1+2 | "
     "feed w1+10 w1 w1-10 | rapid w1+10 w1 w1+2"},
    {"CycleK0DrillsNothing", {"G90G00X0.Y0.Z50.", "G98G81Z-10.R2.K0", "X10."}, 1,
     "rapid w1+10 w1 w1+50 | rapid w1+10 w1 w1+2 | feed w1+10 w1 w1-10 | rapid w1+10 w1 w1+50"},
    {"CycleEndsWithG80", {"G90G00X0.Y0.Z50.", "G98G81Z-10.R2.K0", "G80", "X10."}, 1, "rapid w1+10 w1 w1+50"},
    {"CycleEndsWithAMotionCode", {"G90G00X0.Y0.Z50.", "G98G81Z-10.R2.K0", "G01X10."}, 1, "feed w1+10 w1 w1+50"},
    // A cycle drills along the plane's normal: under G18 it is placed in X
    // and Z and drills along Y, under G19 placed in Y and Z along X; R and
    // the return level lie on that axis.
    {"CycleInPlaneZXDrillsAlongY", {"G21G90G54G0X30.Y30.Z30.F100.", "G18", "G98G81X10.Y12.Z5.R20."}, 2,
     "rapid w1+10 w1+30 w1+5 | rapid w1+10 w1+20 w1+5 | feed w1+10 w1+12 w1+5 | rapid w1+10 w1+30 w1+5"},
    {"CycleInPlaneYZDrillsAlongX", {"G21G90G54G0X30.Y30.Z30.F100.", "G19", "G99G81X12.Y10.Z5.R20."}, 2,
     "rapid w1+30 w1+10 w1+5 | rapid w1+20 w1+10 w1+5 | feed w1+12 w1+10 w1+5 | rapid w1+20 w1+10 w1+5"},
    {"CycleInPlaneZXIncremental", {"G21G90G54G0X30.Y30.Z30.F100.", "G18G91G98G81X-20.Y-12.Z5.R-5.K2"}, 1,
     "rapid w1+10 w1+30 w1+35 | rapid w1+10 w1+25 w1+35 | feed w1+10 w1+13 w1+35 | rapid w1+10 w1+30 w1+35 | "
     "rapid w1-10 w1+30 w1+40 | rapid w1-10 w1+25 w1+40 | feed w1-10 w1+13 w1+40 | rapid w1-10 w1+30 w1+40"},
    {"CycleInitialLevelKept", {"G90G00X0.Y0.Z50.", "G98G81Z-10.R2.K0", "Z1.R5.X10."}, 1,
     "rapid w1+10 w1 w1+50 | rapid w1+10 w1 w1+5 | feed w1+10 w1 w1+1 | rapid w1+10 w1 w1+50"},
};

class FanucPath : public testing::TestWithParam<PathCase> {};

TEST_P(FanucPath, Moves) {
    const PathCase& c = GetParam();
    EXPECT_EQ(RunLines(Dialect::Fanuc, c.lines, c.from).Path(), c.path);
}

INSTANTIATE_TEST_SUITE_P(Fanuc, FanucPath, testing::ValuesIn(kFanucPaths),
                         [](const auto& row) { return std::string(row.param.name); });

// Each canned cycle, with G98 and G99, from Z50 to a hole at X10 with R2,
// Z-10 and Q5: the moves between the R level and the return.
struct CycleCase {
    int code;
    const char* down;  // from R to the depth
    bool feedOut;      // back to R at feed before the return
};

const CycleCase kCycles[] = {
    {73, "feed -3 | rapid -2.746 | feed -8 | rapid -7.746 | feed -10", false},
    {74, "feed -10", true},
    {76, "feed -10", false},
    {81, "feed -10", false},
    {82, "feed -10", false},
    {83, "feed -3 | rapid +2 | rapid -2.746 | feed -8 | rapid +2 | rapid -7.746 | feed -10", false},
    {84, "feed -10", true},
    {85, "feed -10", true},
    {86, "feed -10", false},
    {87, "feed -10", false},
    {88, "feed -10", false},
    {89, "feed -10", true},
};

// "feed -3" as a move at the hole.
std::string AtHole(const std::string& kindAndZ) {
    const size_t blank = kindAndZ.find(' ');
    return kindAndZ.substr(0, blank) + " w1+10 w1 w1" + kindAndZ.substr(blank + 1);
}

std::string HolePath(const CycleCase& c, int returnCode) {
    std::vector<std::string> moves{"rapid +50", "rapid +2"};
    std::string down = c.down;
    for (size_t start = 0;;) {
        const size_t bar = down.find(" | ", start);
        moves.push_back(down.substr(start, bar - start));
        if (bar == std::string::npos) break;
        start = bar + 3;
    }
    if (c.feedOut) moves.push_back("feed +2");
    if (returnCode == 98) moves.push_back("rapid +50");
    if (returnCode == 99 && !c.feedOut) moves.push_back("rapid +2");
    std::string path;
    for (const std::string& m : moves) path += (path.empty() ? "" : " | ") + AtHole(m);
    return path;
}

TEST(FanucCycles, EachCycleWithEachReturnLevel) {
    for (const CycleCase& c : kCycles) {
        for (int returnCode : {98, 99}) {
            const std::string block =
                "G" + std::to_string(returnCode) + "G" + std::to_string(c.code) + "X10.Z-10.R2.Q5.F100.";
            EXPECT_EQ(RunLines(Dialect::Fanuc, {"G90G00X0.Y0.Z50.", block}, 1).Path(), HolePath(c, returnCode))
                << block;
        }
    }
}

// The peck cycles from R2 at X10, in either dialect (the conversion keeps
// the cycle): G83 goes out to R after each peck and comes back down to
// 0.254 mm above the depth reached, G73 backs off 0.254 mm; the last peck
// ends at the depth, and no retract rises above R.
struct PeckCase {
    const char* name;
    const char* block;  // after G90G00X0.Y0.Z50., returning to R
    const char* down;   // the Z of each move from R to the depth, kind first
};

void PrintTo(const PeckCase& c, std::ostream* os) { *os << c.name; }

const PeckCase kPecks[] = {
    {"G83DepthAMultipleOfQ", "G83X10.Z-7.R2.Q3.",
     "feed -1 | rapid +2 | rapid -0.746 | feed -4 | rapid +2 | rapid -3.746 | feed -7"},
    {"G83LastPeckShorter", "G83X10.Z-3.R2.Q4.", "feed -2 | rapid +2 | rapid -1.746 | feed -3"},
    {"G83OnePeckToDepth", "G83X10.Z-3.R2.Q9.", "feed -3"},
    {"G83PeckShorterThanClearance", "G83X10.Z1.5R2.Q0.2",
     "feed +1.8 | rapid +2 | feed +1.6 | rapid +2 | rapid +1.854 | feed +1.5"},
    {"G83ClearanceInMmUnderInches", "G20G83X0.3937Z-0.2R0.1Q0.2",
     "feed -2.54 | rapid +2.54 | rapid -2.286 | feed -5.08"},
    {"G83Incremental", "G91G83X10.Z-6.R-48.Q4.", "feed -2 | rapid +2 | rapid -1.746 | feed -4"},
    {"G73DepthAMultipleOfQ", "G73X10.Z-7.R2.Q3.", "feed -1 | rapid -0.746 | feed -4 | rapid -3.746 | feed -7"},
    {"G73LastPeckShorter", "G73X10.Z-3.R2.Q4.", "feed -2 | rapid -1.746 | feed -3"},
    {"G73OnePeckToDepth", "G73X10.Z-3.R2.Q9.", "feed -3"},
    {"G73PeckShorterThanBackOff", "G73X10.Z1.5R2.Q0.2", "feed +1.8 | rapid +2 | feed +1.6 | rapid +1.854 | feed +1.5"},
};

class PeckCycle : public testing::TestWithParam<PeckCase> {};

TEST_P(PeckCycle, PecksAndRetracts) {
    const PeckCase& c = GetParam();
    // The hole's first two moves (over it, down to R) and the return to R
    // are every cycle's; the pecks lie between them.
    for (Dialect dialect : {Dialect::Fanuc, Dialect::Osp}) {
        const std::string toR = dialect == Dialect::Fanuc ? "G99" : "M54";
        const MotionRun run = RunLines(dialect, {"G90G00X0.Y0.Z50.", toR + c.block}, 1);
        std::string down;
        for (size_t i = 2; i + 1 < run.moves.size(); ++i) {
            const std::string& move = run.moves[i];
            down += (down.empty() ? "" : " | ") + move.substr(0, move.find(' ')) + " " +
                    move.substr(move.rfind(" w1") + 3);
        }
        EXPECT_EQ(down, c.down) << (dialect == Dialect::Fanuc ? "FANUC" : "OSP");
    }
}

INSTANTIATE_TEST_SUITE_P(Both, PeckCycle, testing::ValuesIn(kPecks),
                         [](const auto& row) { return std::string(row.param.name); });

// Findings: what the model says, and that it says it once.
struct FindingCase {
    const char* name;
    std::vector<std::string> lines;
    const char* words;  // in the finding
    size_t count;       // findings with those words
    long line;          // of the first
};

void PrintTo(const FindingCase& c, std::ostream* os) { *os << c.name; }

const FindingCase kFindings[] = {
    {"ArcRadiusDoesNotFit", {kAtZero, "G02X10.Y0.I3."}, "does not fit its end point", 1, 2},
    {"ArcRadiusTooShort", {kAtZero, "G02X10.Y0.R2."}, "does not reach its end point", 1, 2},
    {"ArcWithoutCentre", {kAtZero, "G02X10."}, "without its centre", 1, 2},
    {"UnknownCodeOnce", {"G10L2P1X0.", "G10L2P1X0.", "M123"}, "unknown code", 2, 1},
    {"SubprogramOnce", {"G00X1.", "M98P100", "M98P100", "G65P9X1."}, "is not followed", 1, 2},
    {"MacroStatement", {"#1=5", "IF[#1GT2]GOTO5"}, "macro statement", 1, 1},
    {"ModalCall", {"G66P9000X1.", "G00X5."}, "G66", 1, 2},
    {"TooManyPecks", {"G90G00Z50.", "G83Z-1000.R0.Q0.0001"}, "pecks", 1, 2},
    {"G53UnderG91", {"G90G00Z10.", "G91G53Z0.", "G53Z0."}, "G53 in incremental mode", 2, 2},
};

class FanucFinding : public testing::TestWithParam<FindingCase> {};

TEST_P(FanucFinding, SaidWithItsLine) {
    const FindingCase& c = GetParam();
    const MotionRun run = RunLines(Dialect::Fanuc, c.lines);
    size_t count = 0;
    long first = 0;
    for (const Finding& f : run.findings) {
        if (f.text.find(c.words) == std::string::npos) continue;
        if (count++ == 0) first = f.line;
    }
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(first, c.line);
}

INSTANTIATE_TEST_SUITE_P(Fanuc, FanucFinding, testing::ValuesIn(kFindings),
                         [](const auto& row) { return std::string(row.param.name); });

// A model that drops its findings writes none, and moves as one that keeps
// them: dropping saves sentences, never moves.
TEST(FanucFinding, DroppedLeaveTheMovesAlone) {
    for (const FindingCase& c : kFindings) {
        MotionModel dropping(Dialect::Fanuc, Findings::Dropped);
        std::vector<std::string> path;
        long line = 0;
        for (const std::string& text : c.lines) {
            for (const Move& move : dropping.Feed(text, ++line)) path.push_back(Describe(move));
            EXPECT_TRUE(dropping.LineFindings().empty()) << c.name;
        }
        EXPECT_EQ(path, RunLines(Dialect::Fanuc, c.lines).moves) << c.name;
    }
}

// What a call may move is unknown until a block gives it again; an absolute
// axis is known again, an incremental one is not.
TEST(FanucNotFollowed, AxesUnknownUntilGiven) {
    const MotionRun run =
        RunLines(Dialect::Fanuc, {"G90G00X1.Y1.Z1.", "M98P100", "G91X1.", "G90X5.", "Y5.Z5."}, 2);
    EXPECT_EQ(run.Path(), "rapid ? ? ? | rapid w1+5 ? ? | rapid w1+5 w1+5 w1+5");
}

// The pecks of one block are bounded over all its holes: 10,000 holes of
// 900 pecks each would be 27 million moves from one line.  Every hole is
// still drilled, each as one feed, and the tool ends where the cycle ends.
TEST(FanucCycles, PecksBoundedOverABlock) {
    const MotionRun run = RunLines(Dialect::Fanuc, {"G91G00Z50.", "G99G83X1.Z-9.R-1.Q0.01K10000"}, 1);
    EXPECT_LT(run.moves.size(), 60000u);
    size_t said = 0;
    for (const Finding& f : run.findings) said += f.text.find("pecks") != std::string::npos;
    EXPECT_EQ(said, 1u);
    const MotionRun few = RunLines(Dialect::Fanuc, {"G91G00Z50.", "G99G83X1.Z-9.R-1.Q0.01K2"}, 1);
    ASSERT_FALSE(run.moves.empty());
    ASSERT_FALSE(few.moves.empty());
    EXPECT_NE(run.moves.back(), few.moves.back());  // the 10,000th hole is further along X
}

// Junk never throws and never stops the model: a good line after it reads.
// A program plainly for a lathe is said once, where it shows, and not
// followed from there; a mill's program with the same letters is followed.
TEST(FanucTurning, SaidWhereTheProgramShowsItAndNotFollowedFromThere) {
    const struct {
        std::vector<std::string> lines;
        long from;  // 0: read as a mill's
    } cases[] = {
        {{"G21G40G99", "G0X50.Z5.", "G1U-2.F0.2", "X40."}, 3},
        {{"G28W0"}, 1},
        {{"G92U5.Z-24.F1.5"}, 1},
        {{"G0X20.Z2.", "G76P010060Q100R0.05", "G76X16.Z-20.P1200Q300F2."}, 2},
        {{"G18G21", "G96S200M3", "G0X40.Z2."}, 2},
        {{"G18G96S200M3"}, 1},
        // A mill's: Y before (a mill-turn's surface speed, a horizontal
        // mill's W axis), a macro call's arguments, a fine boring dwell.
        {{"G0X0Y0", "G18G96S200M3"}, 0},
        {{"G90G54G0X0.Y0.", "W0.", "G43Z100.H40"}, 0},
        {{"G65P9810U5.W2."}, 0},
        {{"G90G0X0Y0Z10.", "G76X10.Y10.Z-5.R2.Q0.1P1000F50."}, 0},
        {{"G96S200M3", "G0X1."}, 0},
    };
    for (const auto& c : cases) {
        MotionModel model(Dialect::Fanuc);
        std::vector<std::string> said;
        long movesAfter = 0;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const auto moves = model.Feed(c.lines[i], static_cast<long>(i + 1));
            if (c.from != 0 && static_cast<long>(i + 1) >= c.from) movesAfter += static_cast<long>(moves.size());
            for (const Finding& f : model.LineFindings())
                if (f.text.find("turning program") != std::string::npos) said.push_back(std::to_string(f.line));
        }
        EXPECT_EQ(model.TurningFrom(), c.from) << c.lines.back();
        EXPECT_EQ(said.size(), c.from == 0 ? 0u : 1u) << c.lines.back();
        EXPECT_EQ(movesAfter, 0) << c.lines.back();
    }
}

TEST(MotionJunk, NeverThrowsAndGoesOn) {
    const std::vector<std::string> junk{
        "", "G", "X", "X-", "X.", "-.", "G2R", "G02R0X0", "$$$", "\xff\xfe\x80", "G91Z" + std::string(400, '9'),
        "G81X1.K999999999", "G83Q0.0000001Z-100.R0.", "G54.1P99999999999", "G15H-1", "(((((", ")))", "/",
        "NCYL", "NCYL G81", "G02I1e300", "G03R-0.", "G20G02X1.Y1.R0.0000001", "G92X", "G30P-5Z1.",
        "G28", "M99", "#", "[", "=", "G4X1.P2.", "G0.5", "G54.15", "G" + std::string(30, '9'),
        "X1.2.3", "G10.1.1", "\t\r\n", "%%", "O", "N", "G91G02X1.I-1e30", "G18G03Z1.R1.5e",
        "G73Q-1.Z-5.R0.", "G71Z", "M53G81Z-1.R1.X1."};
    for (Dialect dialect : {Dialect::Fanuc, Dialect::Osp}) {
        MotionModel model(dialect);
        long line = 0;
        for (const std::string& text : junk) model.Feed(text, ++line);
        const auto moves = model.Feed("G80G21G90G17G00X1.", ++line);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_TRUE(SamePlace(moves[0].to[kX], Coord{FrameBase(model.Frame()), 1.0}));
    }
}

}  // namespace
}  // namespace mirelto::motion
