#include "compare/MotionCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>

#include "PassHarness.h"

namespace mirelto {
namespace {

// Tells the watcher when the first "%" drops the output, as a file's
// conversion does.
struct ClearingSink : testing::VectorSink {
    explicit ClearingSink(PassWatcher& w) : watcher(w) {}
    void Clear() override {
        VectorSink::Clear();
        watcher.OutputCleared();
    }
    PassWatcher& watcher;
};

// Converts the program with the check watching; gives the check.
MotionCheck Check(const std::vector<std::string>& input, bool keepModalState = false) {
    BlockInterpreter nc;
    MotionCheck check(true);
    ClearingSink sink(check);
    ConversionPass pass(nc, sink, testing::LastContentLine(input));
    pass.KeepModalState(keepModalState);
    pass.SetWatcher(&check);
    long number = 0;
    for (const std::string& line : input) testing::Feed(pass, line, ++number);
    return check;
}

// The verdict on each line that is not the same, in line order.
std::map<long, MotionVerdict> Verdicts(const MotionCheck& check) {
    std::map<long, MotionVerdict> verdicts;
    for (const MotionFinding& f : check.Findings()) verdicts[f.line] = f.verdict;
    return verdicts;
}

// A crafted program and what the check says of it: the verdict of every
// block that is not the same, and words of one block's sentence.
struct VerdictCase {
    const char* name;
    std::vector<std::string> program;
    std::map<long, MotionVerdict> verdicts;
    long explained;    // the block whose sentence is looked at
    const char* says;  // words of that sentence
};

void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

using V = MotionVerdict;

const VerdictCase kVerdicts[] = {
    // A G code one model does not know leaves its block not followed, and
    // the axes it gives unknown until a block gives them again.
    {"G92UnknownOnOsp", {"G90G54G0X10.Y10.Z50.", "G92X0Y0", "G0X5.", "Z10.", "M30"},
     {{2, V::NotFollowed}, {3, V::Different}}, 2, "G92 in the OSP program is a code the motion model does not know"},
    {"G98OutsideACycle", {"G90G54G0X10.Y10.Z50.", "G98", "G0X20.", "M30"}, {{2, V::NotFollowed}}, 2,
     "G98 in the OSP program"},
    {"ScalingUnknownToBoth", {"G90G54G0X10.Y10.Z50.", "G51X0Y0P2.", "G0X5.", "Y5.", "M30"},
     {{2, V::NotFollowed}}, 2, "G51 in the FANUC program is a code the motion model does not know"},
    {"MacroStatement", {"G90G54G0X10.Y10.Z50.", "#1=5.", "G0X5.", "M30"}, {{2, V::NotFollowed}}, 2,
     "a macro statement in the FANUC program is not followed"},
    // After a call the models do not follow, a block that gives an axis
    // again is judged on it; a block that gives none is not held to it.
    {"AxesKnownAgainAfterACall", {"G90G54G0X10.Y10.Z50.", "M98P1234", "G0X5.", "M5", "G0Z5.", "M30"},
     {{2, V::Unsafe}}, 2, "M98 passed through"},
    // After G91G28Z0. the FANUC program stays in G91 and its heights stand
    // on Z home, while the conversion writes G90 back: the two tools' heights
    // cannot be held against each other.  A cycle that ends on either base
    // is never the same; one that ends below every height of the other, or
    // an OSP rapid into the work, is unsafe.
    {"CycleRapidsToRInTheWork", {"G21G90G54G0X0Y0Z50.", "G91G28Z0.", "G99G81X10.Z-5.R-2.F100.", "G80", "M30"},
     {{2, V::Intended}, {3, V::Unsafe}}, 3, "FANUC: Z home -2.000; OSP: Z-2.000 in G15H1"},
    {"CycleReturnsBelowTheOtherTool", {"G21G90G54G0X0Y0Z50.", "G91G28Z0.", "G98G81X10.Z-5.R-2.F100.", "G80", "M30"},
     {{2, V::Intended}, {3, V::Unsafe}}, 3, "The OSP tool ends this block lower"},
    {"RapidIntoTheWorkFromTheHomeBase", {"G21G90G54G0X0Y0Z50.", "G91G28Z0.", "G0Z-5.", "M30"},
     {{2, V::Intended}, {3, V::Unsafe}}, 3,
     "The OSP program makes a rapid move below the work's Z0 where the FANUC tool stands on the Z home base. "
     "FANUC: Z home -5.000; OSP: Z-5.000 in G15H1"},
    {"FeedOnBasesThatCannotBeCompared", {"G21G90G54G0X0Y0Z50.", "G91G28Z0.", "G1Z-5.F100.", "M30"},
     {{2, V::Intended}, {3, V::Different}}, 3,
     "The two positions cannot be compared (FANUC: Z home -5.000; OSP: Z-5.000 in G15H1)"},
    {"CycleAboveTheWorkOnBasesThatCannotBeCompared",
     {"G21G90G54G0X0Y0Z50.", "G91G28Z0.", "G99G81X10.Z-5.R20.F100.", "G80", "M30"},
     {{2, V::Intended}, {3, V::Different}}, 3,
     "The two positions cannot be compared (FANUC: Z home +20.000; OSP: Z20.000 in G15H1)"},
};

class MotionVerdicts : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(MotionVerdicts, EachBlockAsAMachinistWouldJudgeIt) {
    const VerdictCase& c = GetParam();
    const MotionCheck check = Check(c.program);
    EXPECT_EQ(Verdicts(check), c.verdicts) << check.CountsText();
    bool explained = false;
    for (const MotionFinding& f : check.Findings()) {
        if (f.line != c.explained) continue;
        explained = true;
        EXPECT_NE(f.Why().find(c.says), std::string::npos) << f.Why();
    }
    EXPECT_TRUE(explained) << "no finding at line " << c.explained;
}

INSTANTIATE_TEST_SUITE_P(Crafted, MotionVerdicts, ::testing::ValuesIn(kVerdicts),
                         [](const auto& row) { return std::string(row.param.name); });

// A FANUC code that reaches the OSP program unchanged and means something
// else there is unsafe, said with what it does there; one the rules write
// for another code (G53 for G49, G15 H for G54) is not.
TEST(MotionCheck, CodesPassedThroughThatMeanSomethingElseOnOsp) {
    const struct {
        const char* block;
        const char* says;  // the whole sentence, or "" when the block is not unsafe
    } cases[] = {
        {"M98P1234", "M98 passed through: on an OSP control M98 is not a subprogram call, so the subprogram never runs"},
        {"M99", "M99 passed through: on an OSP control M99 is not the end of a subprogram"},
        {"G65P9810X1.", "G65 passed through: on an OSP control G65 is not a macro call"},
        {"G66P9000", "G66 passed through: on an OSP control G66 is not a modal macro call"},
        {"G15", "G15 passed through: on an OSP control G15 selects a work coordinate system"},
        {"G16", "G16 passed through: on an OSP control G16 selects a work coordinate system for one block"},
        {"G10L2P1X0Y0", "G10 passed through: on an OSP control G10 cancels a coordinate rotation"},
        {"G68X0Y0R45.", "G68 passed through: on an OSP control G68 cancels a 3-D coordinate conversion"},
        {"G69", "G69 passed through: on an OSP control G69 sets up a 3-D coordinate conversion"},
        {"G44H2Z60.", "G44 passed through: on an OSP control G44 is a 3-D tool compensation code"},
        {"G53G00Z-50.",
         "G53 passed through: on an OSP control G53 cancels the tool length offset: every move after it is off by "
         "the tool's length"},
        {"G49Z60.", ""},
        {"G55X1.", ""},
        {"G43H1Z60.", ""},
    };
    for (const auto& c : cases) {
        const MotionCheck check = Check({"G90G54G00X0Y0Z50.", c.block, "M30"});
        const auto verdicts = Verdicts(check);
        const auto at = verdicts.find(2);
        if (*c.says == '\0') {
            EXPECT_TRUE(at == verdicts.end() || at->second != V::Unsafe) << c.block;
            continue;
        }
        ASSERT_TRUE(at != verdicts.end() && at->second == V::Unsafe) << c.block << ": " << check.CountsText();
        EXPECT_TRUE(check.Findings().front().Why().starts_with(c.says)) << check.Findings().front().Why();
    }
}

// The blocks of each code passed through are listed together, after the
// other unsafe blocks, each code once with its count.
TEST(MotionCheck, CodesPassedThroughAreGroupedByCode) {
    const MotionCheck check = Check({"G90G54G00X0Y0Z50.", "M98P1", "G69", "M98P2", "G01Z-1.F100.", "G53G00Z-50.",
                                     "M98P3", "G69", "M30"});
    EXPECT_EQ(check.PassedThroughCodes(),
              (std::vector<std::pair<std::string, long>>{{"M98", 3}, {"G69", 2}, {"G53", 1}}));
    std::vector<long> order;
    check.ForEachFinding([&](const MotionFinding& f) { order.push_back(f.line); });
    EXPECT_EQ(order, (std::vector<long>{2, 4, 7, 3, 8, 6}));
}

// A lathe's program is one finding, where it shows; the blocks after it
// are counted as not followed, and not listed one by one.
TEST(MotionCheck, ATurningProgramIsSaidOnce) {
    std::vector<std::string> program{"G21G40", "G28U0.W0.", "G0X50.Z5."};
    for (int i = 0; i < 50; ++i) program.push_back("G1Z-" + std::to_string(i) + ".F0.2");
    const MotionCheck check = Check(program);
    EXPECT_EQ(check.TurningFrom(), 2);
    EXPECT_EQ(check.Count(MotionVerdict::NotFollowed), 52) << check.CountsText();
    EXPECT_EQ(check.Count(MotionVerdict::Unsafe), 0);
    EXPECT_EQ(check.NotKept(MotionVerdict::NotFollowed), 0);
    ASSERT_EQ(check.Findings().size(), 1u);
    EXPECT_EQ(check.Findings()[0].line, 2);
    EXPECT_TRUE(check.Findings()[0].Why().starts_with("This looks like a turning program: the conversion and the "
                                                      "motion check are made for milling programs"))
        << check.Findings()[0].Why();
}

// A cycle's return level written with three decimals is intended within
// half its last unit (half a thousandth of an inch, the coarser unit);
// further off, the OSP tool ends elsewhere.
TEST(MotionCheck, AReturnLevelIsRoundingOnlyWithinItsLastDecimal) {
    const struct {
        const char* level;
        MotionVerdict verdict;
    } cases[] = {
        {"M53G71Z10.000", MotionVerdict::Same},
        {"M53G71Z10.012", MotionVerdict::Intended},
        {"M53G71Z9.988", MotionVerdict::Unsafe},  // lower, however little
        {"M53G71Z10.050", MotionVerdict::Different},
        {"M53G71Z10.120", MotionVerdict::Different},
    };
    for (const auto& c : cases) {
        MotionCheck check(true);
        check.Compare(1, "G90G54G00X0Y0Z10.", {"G15H1", "G90G00X0Y0Z10."});
        const std::string cycle = "G81X10.Y10.Z-5.R2.F100.";
        EXPECT_EQ(check.Compare(2, "G98" + cycle, {c.level, cycle}), c.verdict) << c.level;
    }
}

TEST(MotionCheck, APlainProgramMovesAlikeEverywhere) {
    const MotionCheck check = Check({"%", "O1000", "G90G54G00X10.Y20.", "G43H01Z50.", "G01Z-1.F100",
                                     "G02X20.Y30.R10.", "G03X10.Y20.I-10.J0", "G00Z50.", "G81X0Y0Z-5.R2.F50",
                                     "X5.", "G80", "M30", "%"});
    EXPECT_EQ(check.CountsText(), "same 12, intended 0, different 0, unsafe 0, not followed 0");
    EXPECT_TRUE(check.Findings().empty()) << check.Findings().front().Why();
}

// G53 in the FANUC program is a move in machine coordinates.  Its retract
// to Z home is written as the OSP raise, and moves alike; any other G53
// move passes through, and the OSP control cancels the tool length with it
// and moves in the work frame, into the part.
TEST(MotionCheck, AMachineCoordinateRetractIsRaisedAndOtherG53MovesAreUnsafe) {
    const MotionCheck check = Check({"G90G54G00X0Y0", "G43H01Z50.", "G01Z-2.F100", "G53G00Z0.", "G43H01Z50.",
                                     "G53G00Z-50.", "M30"});
    ASSERT_EQ(Verdicts(check), (std::map<long, MotionVerdict>{{6, MotionVerdict::Unsafe}})) << check.CountsText();
    EXPECT_TRUE(check.Findings()[0].Why().starts_with("G53 passed through")) << check.Findings()[0].Why();
}

TEST(MotionCheck, AReferenceReturnIsIntendedInZAndDifferentInXY) {
    const MotionCheck check = Check({"G90G54G00X10.Y10.Z5.", "G91G28Z0.", "G90G00X10.Y10.", "G28G91X0.Y0.",
                                     "G90", "M30"});
    const auto verdicts = Verdicts(check);
    EXPECT_EQ(verdicts.at(2), MotionVerdict::Intended) << check.CountsText();
    EXPECT_EQ(verdicts.at(4), MotionVerdict::Different);
    for (const MotionFinding& f : check.Findings())
        if (f.line == 4) {
            EXPECT_NE(f.Why().find("FANUC: X at the reference point, Y at the reference point"), std::string::npos)
                << f.Why();
            EXPECT_NE(f.Why().find("OSP: X does not move (X10.000 in G15H1), Y does not move (Y10.000 in G15H1)"),
                      std::string::npos)
                << f.Why();
        }
}

// The re-seed forgets the G91 of line 1, so the distance mode written back
// after the reference return is G90: the OSP program then moves absolute
// where the FANUC program moves incrementally.  Keeping the whole modal
// state mends it.
TEST(MotionCheck, AForgottenDistanceModeMovesDifferently) {
    std::vector<std::string> program{"G91"};
    for (int i = 0; i < 100; ++i) program.emplace_back("X1.");
    for (const char* line : {"G28Z0.", "X1.", "M30"}) program.emplace_back(line);
    const MotionCheck reseeded = Check(program);
    EXPECT_EQ(Verdicts(reseeded), (std::map<long, MotionVerdict>{{103, MotionVerdict::Different}}));
    EXPECT_EQ(reseeded.Findings()[0].Why(),
              "The two positions cannot be compared (FANUC: X at the reference point +101.000; OSP: X1.000 in G15H1).");
    EXPECT_EQ(Verdicts(Check(program, true)), (std::map<long, MotionVerdict>{{102, MotionVerdict::Intended}}));
}

// Real programs that retract with G53 ... Z0: every such line moves alike
// now, raised as a reference return is; a G53 that moves Y stays unsafe.
TEST(MotionCheck, TheCorpusRetractsInMachineCoordinatesMoveAlike) {
    for (const char* name : {"rarepolarbear--work-code--sample.nc", "CadeKiely--Hass-CNC-Programs--CNC_MILL-step-part.nc",
                             "enier290188--cnc--src-mill-240827-slot_assembly_11.nc"}) {
        std::ifstream file(std::string(MIRELTO_CORPUS) + "/" + name);
        ASSERT_TRUE(file) << name;
        std::vector<std::string> program;
        for (std::string line; std::getline(file, line);) program.push_back(line);
        const auto verdicts = Verdicts(Check(program));
        int retracts = 0;
        for (size_t i = 0; i < program.size(); ++i) {
            if (!std::regex_search(program[i], std::regex("^[^(]*G53"))) continue;
            const bool retract = std::regex_search(program[i], std::regex("^[^(XY]*G53[^(XY]*Z0(\\.0*)?( |$|[A-Z(])"));
            retracts += retract ? 1 : 0;
            const auto verdict = verdicts.find(static_cast<long>(i) + 1);
            if (retract)
                EXPECT_TRUE(verdict == verdicts.end()) << name << ":" << i + 1 << ": " << program[i];
            else
                EXPECT_TRUE(verdict != verdicts.end() && verdict->second == MotionVerdict::Unsafe)
                    << name << ":" << i + 1 << ": " << program[i];
        }
        EXPECT_GT(retracts, 0) << name;
    }
}

// Lines before the first "%" belong to neither program.
TEST(MotionCheck, TheFirstPercentStartsBothProgramsAfresh) {
    const MotionCheck check = Check({"G53Z0.", "%", "G90G54G00X1.Y1.", "M30", "%"});
    EXPECT_TRUE(check.Findings().empty()) << check.Findings().front().Why();
    EXPECT_EQ(check.Count(MotionVerdict::Unsafe), 0);
}

// The first findings of each verdict are kept in full, the rest counted;
// the unsafe ones a long run of different blocks comes before still keep.
TEST(MotionCheck, KeepsTheFirstFindingsOfEachVerdictAndCountsTheRest) {
    // Under G52 the FANUC tool goes 10 mm further than the OSP tool.
    std::vector<std::string> program{"G90G54G00X0Y0", "G43H01Z50.", "G52X10."};
    const long more = 4;
    for (long i = 0; i < kKeptOfEachKind + more; ++i) program.push_back("G00X" + std::to_string(i % 2) + ".");
    program.push_back("G53G00Z-50.");
    const MotionCheck check = Check(program);
    EXPECT_EQ(check.Count(MotionVerdict::Different), kKeptOfEachKind + more);
    EXPECT_EQ(check.NotKept(MotionVerdict::Different), more);
    EXPECT_EQ(check.NotKept(MotionVerdict::Unsafe), 0);
    EXPECT_EQ(check.NotKept(MotionVerdict::Same), 0);
    EXPECT_EQ(check.Count(MotionVerdict::NotFollowed), 1);  // G52, which the OSP control does not know
    const std::vector<MotionFinding> findings = check.Findings();
    ASSERT_EQ(findings.size(), static_cast<size_t>(kKeptOfEachKind) + 2);
    EXPECT_EQ(findings.front().verdict, MotionVerdict::Unsafe);
    EXPECT_EQ(findings.front().text, "G53G00Z-50.");
    const MotionFinding& lastDifferent = findings[findings.size() - 2];
    EXPECT_EQ(lastDifferent.line, kKeptOfEachKind + 3);
    EXPECT_TRUE(lastDifferent.Why().starts_with("It ends elsewhere.")) << lastDifferent.Why();
}

// The frames are held against each other as the conversion writes them:
// G54.1 P n is G15 H n, so a program in an extended frame moves alike; two
// FANUC frames that become one OSP frame are said once, at the block that
// selects the second.
TEST(MotionCheck, FramesAsTheConversionWritesThem) {
    const MotionCheck extended = Check({"G90G54.1P2G00X10.Y10.Z50.", "G01Z-1.F100.", "X20.", "G00Z50."});
    EXPECT_EQ(extended.CountsText(), "same 4, intended 0, different 0, unsafe 0, not followed 0")
        << (extended.Findings().empty() ? "" : extended.Findings().front().Why());

    const MotionCheck merged =
        Check({"G90G55G00X10.Y10.Z50.", "G54.1P2G00X20.", "G55X30.", "G54.1P2X40.", "G56X5."});
    ASSERT_EQ(Verdicts(merged), (std::map<long, MotionVerdict>{{2, MotionVerdict::Different}}));
    EXPECT_EQ(merged.Findings()[0].Why(), "FANUC frames G55 and G54.1 P2 both become G15 H2");
}

}  // namespace
}  // namespace mirelto
