#include "convert/Rules.h"

#include <gtest/gtest.h>

#include "PassHarness.h"

namespace mirelto {
namespace {

using Lines = std::vector<std::string>;
using testing::ConvertLines;

// Each case: a short program and the output lines it must give.
struct Case {
    const char* what;
    Lines input;
    Lines output;
};

void ExpectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(ConvertLines(c.input), c.output) << c.what;
}

TEST(Rule2, ClosesComments) {
    ExpectCases({
        {"missing close", {"G01X1(OPEN", "MID", "END)X2"}, {"G01X1(OPEN)", "(MID)", "X2(END)"}},
        {"closed", {"G01(A)"}, {"G01(A)"}},
        {"none", {"G01"}, {"G01"}},
    });
}

TEST(Rule3, ToolAnnouncements) {
    ExpectCases({
        {"A: same tool again is commented out", {"T1M6", "T1M6"}, {"T1M6", "( T1M6 )"}},
        {"A: another tool takes the active tool", {"T1M6", "T2M6"}, {"T1M6", "T2M6"}},
        {"C: change without tool word gets the tool", {"T3", "M6"}, {"T3", "M6(T03)"}},
        {"C: second change with the same tool", {"T3", "M6", "M6"}, {"T3", "M6(T03)", "( M6 )(T03)"}},
        {"B: preselection of the tool in the spindle", {"T5M6", "T5"}, {"T5M6", "( T5 )"}},
        {"B: preselection with no tool yet", {"T5"}, {"T5"}},
        {"B: tool 1 is a tool like any other", {"T1M6", "T1"}, {"T1M6", "( T1 )"}},
        {"B: preselection of another tool", {"T5M6", "T6"}, {"T5M6", "T6"}},
        {"change before any tool call: the tool in force is 0", {"M6"}, {"M6"}},
        {"the comment stays behind", {"T3", "M6(CHANGE)"}, {"T3", "M6(T03)(CHANGE)"}},
    });
}

TEST(Rule4, WorkOffsetsMoveToG15HLines) {
    ExpectCases({
        {"G54", {"G90G54G00X0Y0"}, {"G15H1", "G90G00X0Y0"}},
        {"G59", {"G59"}, {"G15H6", ""}},
        {"G54.1 P7", {"G54.1P7X1."}, {"G15H7", "X1."}},
        {"width is a minimum", {"G54.1P12"}, {"G15H12", ""}},
        {"G54.1 P1 is an offset, not the seed", {"G54.1P1X1."}, {"G15H1", "X1."}},
        {"not verbatim: the code stays", {"G54.1 P7"}, {"G15H7", "G54.1 P7"}},
        {"both: the extended offset wins", {"G55G54.1P2X1."}, {"G15H2", "X1."}},
        {"no offset", {"G01X1."}, {"G01X1."}},
    });
}

TEST(Rule5, DwellInSeconds) {
    ExpectCases({
        {"X seconds", {"G04X1.5"}, {"G04P1.500"}},
        {"P thousandths", {"G04P1500"}, {"G04P1.500"}},
        {"X without point", {"G4X2"}, {"G04P0.002"}},
        {"other words dropped", {"N10G04X2."}, {"G04P2.000"}},
        {"P wins over X", {"G04X1.P2."}, {"G04P2.000"}},
        {"no X, no P: the time carries and is divided again", {"G04P1500", "G04"}, {"G04P1.500", "G04P0.002"}},
    });
}

TEST(Rules6To8, LengthOffsetAndUnsupportedBlocks) {
    ExpectCases({
        {"G43", {"G43H01Z50."}, {"G56H01Z50."}},
        {"G49", {"G49"}, {"G53"}},
        {"G43.4 is no G43", {"G43.4H01"}, {"G43.4H01"}},
        {"G08", {"G08P1"}, {"(G08P1)"}},
        {"G5", {"G5P10000"}, {"(G5P10000)"}},
    });
}

TEST(Rule9, ReferenceReturn) {
    ExpectCases({
        {"G91 G28 Z0 in G00", {"G90", "G91G28Z0.(HOME)"}, {"G90", "G91Z1000.", "G90(HOME)"}},
        {"in G01", {"G90G01X1.", "G91G28Z0."}, {"G90G01X1.", "G00G91Z1000.", "G01", "G90"}},
        {"G90 G28", {"G90", "G90G28Z0."}, {"G90", "G90Z0.", "G91Z1000.", "G90"}},
        {"G91 G28 without Z keeps its moves", {"G91G28X0.Y0."}, {"G91X0.Y0.", "G91Z1000.", "G90"}},
        {"G0 is not G00", {"G90", "G0G91G28Z0."}, {"G90", "G00G91Z1000.", "G0", "G90"}},
        // The second G28 reaches the interpreter, which keeps the block's
        // coordinates and distance mode out: the block is written as well.
        {"only the first G28 leaves", {"G91G28G28Z0."}, {"G91G28Z0.", "G91Z1000.", "G90"}},
        {"in a comment too", {"X1.(G28)"}, {"X1.", "G91Z1000.", "G90()"}},
    });
}

// A G91 Z0 block is not written: its spindle, tool, feed and offset words go
// onto the last line, as written, behind the distance mode of the block
// before; the sequence number, the distance mode and the axes do not.
TEST(Rule9, LeftOutBlockKeepsItsOtherWords) {
    ExpectCases({
        {"spindle stop", {"G90", "G91G28Z0.M05"}, {"G90", "G91Z1000.", "G90M05"}},
        {"in G01", {"G90G01X1.", "G91G28Z0.M05"}, {"G90G01X1.", "G00G91Z1000.", "G01", "G90M05"}},
        {"every carried letter, in the order written",
         {"G90", "N10G91G28Z0.S800F100.H02D12T2M3"},
         {"G90", "G91Z1000.", "G90S800F100.H02D12T2M3"}},
        {"axes and other letters stay behind", {"G90", "G91G28X0.Y0.Z0.P5M5"}, {"G90", "G91Z1000.", "G90M5"}},
        {"blanks and end of block", {"G90", "G91 G28 Z0 M05 ;"}, {"G90", "G91Z1000.", "G90M05"}},
        {"before the comments", {"G90", "G91G28Z0.M05(HOME)"}, {"G90", "G91Z1000.", "G90M05(HOME)"}},
        {"after G91 the distance mode stays G91", {"G91", "G91G28Z0.M19"}, {"G91", "G91Z1000.", "G91M19"}},
        {"a block written whole keeps them there", {"G90", "G90G28Z0.M05"}, {"G90", "G90Z0.M05", "G91Z1000.", "G90"}},
        // Rule 3 made the block a comment: what it holds is no longer a word.
        {"commented out by the tool rule",
         {"T1M6", "G91G28Z0.T1M6"},
         {"T1M6", "G91Z1000.", "G90"}},
        {"a tool change keeps its M word", {"T3", "G91G28Z0.M6"}, {"T3", "G91Z1000.", "G90M6"}},
    });
}

// A retract to the machine's Z home is raised as a reference return is: its
// other words kept (G49 still becomes G53), the raise, then the distance
// mode.  A G53 that moves another axis or Z elsewhere, or one under G91,
// stays as it is.
TEST(Rule9, MachineCoordinateRetracts) {
    const Lines start{"G90G54G0X0Y0Z50."};
    const Lines converted{"G15H1", "G90G0X0Y0Z50."};
    const auto with = [](Lines head, const Lines& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    ExpectCases({
        {"in G0", with(start, {"G43H1Z50.", "G53G00Z0.", "M30"}),
         with(converted, {"G56H1Z50.", "G00", "G91Z1000.", "G90", "M30"})},
        {"with G49 and M05, and a comment", with(start, {"G53 G49 Z0. M05 (Z HOME)", "M30"}),
         with(converted, {"G53 M05 ", "G00G91Z1000.", "G0", "G90(Z HOME)", "M30"})},
        {"in G1 with a feed", with(start, {"G90G53G01Z0F18000.", "X10.", "M30"}),
         with(converted, {"G90G01F18000.", "G00G91Z1000.", "G01", "G90", "X10.", "M30"})},
        {"with G28", with(start, {"G28G53Z0.", "M30"}), with(converted, {"G00G91Z1000.", "G0", "G90", "M30"})},
        {"block delete", with(start, {"/G53Z0.", "M30"}), with(converted, {"/G00G91Z1000.", "/G0", "G90", "M30"})},
        {"other axes, another Z, G91", with(start, {"G53X0.Z0.", "G53Z-5.", "G91", "G53Z0.", "M30"}),
         with(converted, {"G53X0.Z0.", "G53Z-5.", "G91", "G53Z0.", "M30"})},
    });
}

TEST(Rule10, CannedCycles) {
    ExpectCases({
        // The return level is where the tool stands as the cycle begins: after
        // a G98 cycle, its initial level, not the last hole's bottom.
        {"G98 cycle",
         {"G43H01Z50.", "G98G81Z-10.R2.F100", "X10.", "G80", "G81Z-5.R1."},
         {"G56H01Z50.", "M53G71Z50.000", "G81Z-10.R2.F100", "X10.", "G80", "M53G71Z50.000", "G81Z-5.R1."}},
        {"two G98 cycles, the second at the first one's level",
         {"G90G54G0X0Y0Z50.", "G0Z10.", "G98G81X10.Y10.Z-20.R2.F100.", "G80", "G0X20.Y20.",
          "G81X30.Y30.Z-20.R2.F100.", "G80", "G0X40.Y40.", "M30"},
         {"G15H1", "G90G0X0Y0Z50.", "G0Z10.", "M53G71Z10.000", "G81X10.Y10.Z-20.R2.F100.", "G80", "G0X20.Y20.",
          "M53G71Z10.000", "G81X30.Y30.Z-20.R2.F100.", "G80", "G0X40.Y40.", "M30"}},
        {"after an incremental move, the sum",
         {"G90G54G0X0Y0Z50.", "G91G0Z-10.", "G90G98G81X10.Y10.Z-20.R2.F100.", "G80"},
         {"G15H1", "G90G0X0Y0Z50.", "G91G0Z-10.", "M53G71Z40.000", "G90G81X10.Y10.Z-20.R2.F100.", "G80"}},
        {"after a G99 cycle, its R level",
         {"G90G54G0X0Y0Z50.", "G99G81X10.Z-10.R2.F100.", "G80", "G98G81X20.Z-5.R1."},
         {"G15H1", "G90G0X0Y0Z50.", "M54", "G81X10.Z-10.R2.F100.", "G80", "M53G71Z2.000", "G81X20.Z-5.R1."}},
        {"inches, in inches",
         {"G20G90G54G0X0Y0Z2.", "G91G0Z-0.5", "G90G98G81X1.Z-0.2R0.1F10."},
         {"G15H1", "G20G90G0X0Y0Z2.", "G91G0Z-0.5", "M53G71Z1.500", "G90G81X1.Z-0.2R0.1F10."}},
        // Where the tool's height is not known in the work frame (Z home
        // after a return), the last Z word is kept.
        {"after a reference return, the rule's value",
         {"G90G54G00X0Y0Z50.", "G91G28Z0.", "G90G98G81X10.Z-5.R1."},
         {"G15H1", "G90G00X0Y0Z50.", "G91Z1000.", "G90", "M53G71Z0.000", "G90G81X10.Z-5.R1."}},
        {"G99 cycle", {"Z20.", "G99G83Z-3.Q1.R1.K0"}, {"Z20.", "M54", "NCYL G83Z-3.Q1.R1."}},
        {"L0", {"Z7.", "G81Z-1.R1.L0"}, {"Z7.", "M53G71Z7.000", "NCYL G81Z-1.R1."}},
        // In the first block, block c - 1 is index 0, which reads the latest block.
        {"first block uses its own Z", {"G98G81Z-10.R2."}, {"M53G71Z-10.000", "G81Z-10.R2."}},
    });
}

// The lines the rules add for a block the control may skip are skipped with
// it; the block's own line stays as it was.
TEST(Rules, BlockDeleteMarkGoesOnAddedLines) {
    ExpectCases({
        {"work offset", {"/G55G52Y0.X25.2Z0."}, {"/G15H2", "/G52Y0.X25.2Z0."}},
        {"with its level", {"/2G55X1."}, {"/2G15H2", "/2X1."}},
        {"blanks before the mark", {" \t/G55X1."}, {"/G15H2", " \t/X1."}},
        {"ideographic blank before the mark", {"\xE3\x80\x80/G55X1."}, {"/G15H2", "\xE3\x80\x80/X1."}},
        {"a slash inside the block is no mark", {"G55X1./M8"}, {"G15H2", "X1./M8"}},
        {"a comment before the slash", {"(A)/G55X1."}, {"G15H2", "/X1.(A)"}},
        {"reference return left out",
         {"G90", "/G91G28Z0.M05"},
         {"G90", "/G91Z1000.", "/G90M05"}},
        {"reference return with nothing to carry",
         {"G90G01X1.", "/G91G28Z0."},
         {"G90G01X1.", "/G00G91Z1000.", "/G01", "G90"}},
        {"reference return written whole", {"G90", "/3G90G28Z0."}, {"G90", "/3G90Z0.", "/3G91Z1000.", "G90"}},
        {"cycle from the initial level", {"Z7.", "/G98G81Z-1.R1."}, {"Z7.", "/M53G71Z7.000", "/G81Z-1.R1."}},
        {"cycle from the R level", {"Z7.", "/1G99G81Z-1.R1."}, {"Z7.", "/1M54", "/1G81Z-1.R1."}},
    });
}

TEST(Rules, SeveralRulesInOneBlockComeInRuleOrder) {
    ExpectCases({
        {"offset, return, cycle",
         {"G90", "G54G91G28G81Z0.R1."},
         {"G90", "G15H1", "G91Z1000.", "M53G71Z500.000", "G90"}},
    });
}

// The walk that reads only some letters' words finds exactly the words of
// those letters that the whole walk finds: a number it steps over unread
// holds nothing of a word, and a "$" number, the rest of the text, hides
// what follows it from both.
TEST(CodeWords, OnlyTheWordsOfSomeLettersAreThoseOfTheWholeWalk) {
    for (const char* code : {"G90G54G00X10.Y-20.5M03", "N10G01X1.2.3M05", "X-.5G01", "X$1G99M8", "X$G1M2",
                             "X$(G1)M3", "G1(X2G3)M3", "X(G1)M2", "G(1)M", "M$", "XG1", "A+G1.5", "X1.2E5G28",
                             "G65P9000A1.B2.", "#100=1.G1", "IF[#1GT0]GOTO10", "G04X1.P500", "", "GGMM", "G1X$"}) {
        std::vector<std::string> whole, some;
        ForEachCodeWord(code, [&](std::string_view w) {
            if (w.front() == 'G' || w.front() == 'M') whole.emplace_back(w);
        });
        ForEachCodeWordOf(code, "GM", [&](std::string_view w) { some.emplace_back(w); });
        EXPECT_EQ(some, whole) << code;
    }
    std::vector<std::string> found;
    ForEachCodeWordOf("X$1G99", "GM", [&](std::string_view w) { found.emplace_back(w); });
    ForEachCodeWordOf("N10G01X1.M05", "GM", [&](std::string_view w) { found.emplace_back(w); });
    EXPECT_EQ(found, (std::vector<std::string>{"G01", "M05"}));
}

}  // namespace
}  // namespace mirelto
