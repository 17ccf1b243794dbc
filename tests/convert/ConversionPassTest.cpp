#include <gtest/gtest.h>

#include "PassHarness.h"
#include "util/Errors.h"

namespace mirelto {
namespace {

using Lines = std::vector<std::string>;
using testing::ConvertLines;

TEST(ConversionPass, ShortProgramGivesItsTwelveLines) {
    Lines input{"%",          "O0001(SAMPLE)", "G90G54G00X0.Y0.", "T01M06",     "G43H01Z50.", "G98G81Z-10.R2.F100.",
                "X10.",       "G80",           "G91G28Z0.",       "M30",        "%"};
    Lines output{"O0001(SAMPLE)", "G15H1", "G90G00X0.Y0.", "T01M06", "G56H01Z50.", "M53G71Z50.000",
                 "G81Z-10.R2.F100.", "X10.", "G80", "G91Z1000.", "G90", "M30"};
    EXPECT_EQ(ConvertLines(input), output);
}

TEST(ConversionPass, StartOfTape) {
    struct Case {
        const char* what;
        Lines input, output;
    } cases[] = {
        {"empty program", {}, {}},
        {"only %", {"%"}, {}},
        {"lines before the first % are dropped, rule lines too", {"G54X1.", "%", "X2."}, {"X2."}},
        {"a later % is not written", {"%", "X1.", "%", "X2."}, {"X1.", "X2."}},
        {"% with a blank is no start of tape", {"X1.", "% ", "X2."}, {"X1.", "% ", "X2."}},
        {"an empty line gives an empty line", {"X1.", "", "X2."}, {"X1.", "", "X2."}},
        // A program whose only % ends it: nothing follows the %, so it is the
        // end of the tape and the program is kept.
        {"a lone % at the end keeps the program", {"O1", "X1.", "M30", "%", ""}, {"O1", "X1.", "M30", ""}},
        {"%G28 becomes % before the check", {"X1.", "%G28", "X2."}, {"X2."}},
        // The reference return would write the block's code "%" as a line of
        // its own: a "%" line would end the tape on the control.
        {"a rule never writes a line of %", {"%", "X1.", "%G28", "M30", "%"}, {"X1.", "G91Z1000.", "G90", "M30"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ConvertLines(c.input), c.output) << c.what;
}

TEST(ConversionPass, ModalStateBeforeThePrecedingLinesIsNotKept) {
    // Line `g91Line` sets G91; the other lines are plain moves; line `returnLine`
    // returns to the reference point.  Under G91 the return writes only the
    // raise, under the seed's G90 it writes the block first.
    auto program = [](int g91Line, int returnLine, bool percentFirst) {
        Lines lines;
        if (percentFirst) lines.push_back("%");
        for (int n = 1; n <= returnLine; ++n)
            lines.push_back(n == g91Line ? "G91" : n == returnLine ? "G28Z0." : "X1.");
        return lines;
    };
    auto keptG91 = [](const Lines& out) { return out.back() == "G91"; };
    struct Case {
        int g91Line, returnLine;
        bool percentFirst, kept;
    } cases[] = {
        {1, 101, false, true},    // no re-seed before the 102nd line
        {1, 102, false, false},   // the 102nd line re-seeds: G91 from line 1 is forgotten
        {83, 102, false, true},   // the 19 latest blocks are read again
        {82, 102, false, false},
        {83, 102, true, true},    // the skipped "%" is not counted
        {82, 102, true, false},
        {185, 204, false, true},  // every 102nd line re-seeds
        {184, 204, false, false},
        {1, 203, false, false},
    };
    for (const Case& c : cases) {
        Lines out = ConvertLines(program(c.g91Line, c.returnLine, c.percentFirst));
        EXPECT_EQ(keptG91(out), c.kept) << "G91 at " << c.g91Line << ", return at " << c.returnLine;
    }
}

TEST(ConversionPass, RuleStateSurvivesTheReseed) {
    Lines lines{"T3", "M6"};
    for (int i = 0; i < 150; ++i) lines.push_back("X1.");
    lines.push_back("M6");
    Lines out = ConvertLines(lines);
    EXPECT_EQ(out[1], "M6(T03)");
    // The interpreter forgot T3 at the re-seed, so the tool in force is 0:
    // rule 3 sees no tool change; LastTool is still 3 but not used.
    EXPECT_EQ(out.back(), "M6");
}

TEST(ConversionPass, CommentSyntaxErrorNamesTheLineWithTheBadComment) {
    BlockInterpreter nc;
    testing::VectorSink sink;
    ConversionPass pass(nc, sink, 10);
    testing::Feed(pass, "X1.", 1);
    testing::Feed(pass, "", 2);
    testing::Feed(pass, "X2)", 3);
    EXPECT_THROW(testing::Feed(pass, "X3.", 4), CommentSyntaxError);
    EXPECT_EQ(pass.PreviousInterpretedLine(), 3);
}

}  // namespace
}  // namespace mirelto
