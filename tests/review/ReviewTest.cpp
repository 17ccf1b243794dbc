#include "review/Review.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "PassHarness.h"
#include "review/ReviewChecks.h"

namespace mirelto {
namespace {

using Lines = std::vector<std::string>;

// The pass with a review watching; gives the review and the output.
struct Reviewed {
    Review review{"P.NC", "P.MIN"};
    Lines output;
};

std::unique_ptr<Reviewed> ConvertReviewed(const Lines& input) {
    auto result = std::make_unique<Reviewed>();
    BlockInterpreter nc;
    testing::VectorSink sink;
    ConversionPass pass(nc, sink, testing::LastContentLine(input));
    pass.SetWatcher(&result->review);
    long number = 0;
    for (const std::string& line : input) testing::Feed(pass, line, ++number);
    result->output = sink.lines;
    return result;
}

std::set<std::string> Fired(const Review& review) {
    std::set<std::string> ids;
    for (const ReviewEntry& e : review.Entries()) ids.emplace(e.CheckId());
    return ids;
}

// Each check fires on its program and stays silent on the clean twin.
TEST(Review, EachCheckFiresOnItsProgramOnly) {
    struct Case {
        const char* check;
        Lines program, twin;
    } cases[] = {
        {"osp-meaning", {"G53G00Z-50."}, {"G00Z0."}},
        {"osp-meaning", {"G53X0."}, {"G53Z0."}},  // a retract to Z home is raised, not passed through
        {"osp-meaning", {"G15"}, {"G17"}},
        {"osp-meaning", {"G71Z5."}, {"G01Z5."}},
        {"osp-meaning", {"M53"}, {"M05"}},
        {"osp-meaning", {"M54"}, {"M05"}},
        {"scan-stopped", {"G21G56X1."}, {"G56G21X1."}},
        {"scan-stopped", {"G94G01X1.F100."}, {"G01G94X1.F100."}},
        {"subprogram", {"M98P100"}, {"M08"}},
        {"subprogram", {"M99P20"}, {"M99"}},
        {"subprogram", {"G65P9000A1."}, {"G01X1."}},
        {"subprogram", {"G66P9000"}, {"G67"}},
        {"subprogram", {"#100=1."}, {"X1."}},
        {"subprogram", {"IF[#1GT0]GOTO10"}, {"N10"}},
        {"subprogram", {"WHILE[#1LT5]DO1"}, {"END1"}},
        {"g54.1-form", {"G54.1 P2"}, {"G54.1P2"}},
        {"g54.1-form", {"G54.1P02"}, {"G54.1P2"}},
        {"dwell-time", {"G04P500", "G04"}, {"G04P500", "G04P500"}},
        {"dwell-words", {"G04X1.M05"}, {"N10G04X1."}},
        {"dwell-words", {"G01G4P500"}, {"G4P500"}},
        {"dwell-words", {"/G04X1."}, {"G04X1./"}},
        {"dwell-words", {"G04X1.P500"}, {"G04.0P500"}},
        {"dwell-words", {"G04G04P5"}, {"G55G04P5"}},
        {"dwell-words", {"G04P5G54.1P3X1."}, {"G54.1P3G04X1."}},
        // A code the OSP control is not known to read, passed through; a
        // twin whose code is rewritten, commented out or known stays silent.
        {"unknown-code", {"G05.1Q1"}, {"G05P10000"}},
        {"unknown-code", {"G12.1"}, {"G17"}},
        {"unknown-code", {"G50.1X0."}, {"G92X0."}},
        // One whose meaning on OSP is known is an unsafe block of the
        // motion check instead, said with that meaning.
        {"", {"G68X0.Y0.R45."}, {"G17X0.Y0."}},
        {"", {"G16"}, {"G80"}},
        {"unknown-code", {"G51X0.Y0.P2."}, {"G43H1Z5."}},
        {"unknown-code", {"M29S500"}, {"M03S500"}},
        {"unknown-code", {"G01X1.M49"}, {"G01X1.M09(M49)"}},
        {"unknown-code", {"G52X10."}, {"G54X10."}},
    };
    for (const Case& c : cases) {
        auto fired = ConvertReviewed(c.program);
        const std::set<std::string> expected = *c.check == '\0' ? std::set<std::string>{} : std::set<std::string>{c.check};
        EXPECT_EQ(Fired(fired->review), expected) << c.check << ": " << c.program.back();
        auto clean = ConvertReviewed(c.twin);
        EXPECT_TRUE(clean->review.Entries().empty()) << c.check << " twin: " << c.twin.back();
    }
}

// The sentence names each unknown code once, as written.
TEST(Review, UnknownCodesAreNamedAsWritten) {
    struct Case {
        const char* line;
        const char* codes;
    } cases[] = {
        {"G05.1Q1", "G05.1"},
        {"G51X0.Y0.P2.M29", "G51, M29"},
        {"G12.1G12.1", "G12.1"},
    };
    for (const Case& c : cases) {
        auto reviewed = ConvertReviewed({c.line});
        ASSERT_EQ(reviewed->review.Entries().size(), 1u) << c.line;
        EXPECT_EQ(reviewed->review.Why(reviewed->review.Entries()[0]),
                  std::string(c.codes) + " passed through unchanged: check that the OSP control accepts it")
            << c.line;
    }
}

// The dwell's sentence names what the block loses, as written.
TEST(Review, DwellNamesTheDroppedWords) {
    struct Case {
        const char* line;
        const char* dropped;
    } cases[] = {
        {"G04X1.M05", "M05 of this block is"},
        {"N10G01G04X2.S100T01", "G01, S100 and T01 of this block are"},
        {"/2G04P500M8", "the block-delete mark /2 and M8 of this block are"},
        {"G04X1.P500", "X1. of this block is"},
    };
    for (const Case& c : cases) {
        auto reviewed = ConvertReviewed({c.line});
        ASSERT_EQ(reviewed->review.Entries().size(), 1u) << c.line;
        EXPECT_EQ(reviewed->review.Why(reviewed->review.Entries()[0]),
                  "The dwell is written as G04P and its time alone, so " + std::string(c.dropped) +
                      " not in the output.")
            << c.line;
    }
}

TEST(Review, ReseedLossIsFoundWhereTheResultDiffers) {
    // G91 on line 72; the 102nd line re-seeds the interpreter with lines 83
    // to 101, so its G28 is converted under the seed's G90.
    Lines program{"G90"};
    while (program.size() < 71) program.push_back("X1.");
    program.push_back("G91");
    while (program.size() < 101) program.push_back("X1.");
    program.push_back("G28Z0.");
    auto lost = ConvertReviewed(program);
    ASSERT_EQ(lost->review.Entries().size(), 1u);
    EXPECT_EQ(lost->review.Entries()[0].CheckId(), "reseed");
    EXPECT_EQ(lost->review.Entries()[0].line, 102);
    EXPECT_EQ(lost->review.Entries()[0].text, "G28Z0.");
    // What the block gives with the whole program's modal state kept is
    // shown beside what it gave.
    EXPECT_EQ(lost->review.Entries()[0].converted, (Lines{"Z0.", "G91Z1000.", "G90"}));
    EXPECT_EQ(lost->review.Entries()[0].keptState, (Lines{"G91Z1000.", "G91"}));
    const std::string why = lost->review.Why(lost->review.Entries()[0]);
    EXPECT_TRUE(why.ends_with(
        "a FANUC control, which keeps the whole program's modal state, gives G91Z1000. / G91, "
        "and the conversion wrote Z0. / G91Z1000. / G90."))
        << why;
    EXPECT_NE(lost->review.Json().find(R"("converted":["Z0.","G91Z1000.","G90"],"kept_state":["G91Z1000.","G91"])"),
              std::string::npos)
        << lost->review.Json();

    Lines twin = program;
    twin[100] = "G91X1.";  // the blocks write their own mode
    twin.back() = "G91G28Z0.";
    EXPECT_TRUE(ConvertReviewed(twin)->review.Entries().empty());
}

// Where the whole history only adds lines before what the block gave (a
// cycle's return level set before the re-seed), both results still come
// back whole, in the report as in the window.
TEST(Review, ReseedLossThatOnlyAddsLinesGivesBothResultsBack) {
    Lines program{"G90"};
    while (program.size() < 78) program.push_back("X1.");
    program.insert(program.end(), {"G80", "G91G28Z0.", "G98G81X0.Y0.Z-12.R2.F150."});
    while (program.size() < 103) program.push_back("X1.Y1.");
    auto lost = ConvertReviewed(program);
    ASSERT_FALSE(lost->review.Entries().empty());
    const ReviewEntry& loss = lost->review.Entries()[0];
    EXPECT_EQ(loss.line, 103);
    EXPECT_EQ(loss.converted, (Lines{"X1.Y1."}));
    EXPECT_EQ(loss.keptState, (Lines{"M53G71Z-12.000", "X1.Y1."}));
    EXPECT_TRUE(lost->review.Why(loss).ends_with("gives M53G71Z-12.000 / X1.Y1., and the conversion wrote X1.Y1.."))
        << lost->review.Why(loss);
    EXPECT_NE(lost->review.Json().find(R"("converted":["X1.Y1."],"kept_state":["M53G71Z-12.000","X1.Y1."])"),
              std::string::npos);
}

TEST(Review, CountsWhatTheRulesDidAndChangesNothing) {
    Lines program{"%", "G90G54G00X0.Y0.", "T1M6", "M6", "G43H1Z50.", "G98G81Z-5.R1.", "G80", "G04X1.",
                  "G49", "G91G28Z0.", "G08P1", "M30", "%"};
    auto reviewed = ConvertReviewed(program);
    EXPECT_EQ(reviewed->output, testing::ConvertLines(program));
    const Review& r = reviewed->review;
    EXPECT_EQ(r.Count(RuleAction::WorkOffsetMoved), 1);
    EXPECT_EQ(r.Count(RuleAction::DwellRewritten), 1);
    EXPECT_EQ(r.Count(RuleAction::LengthOffsetChanged), 1);
    EXPECT_EQ(r.Count(RuleAction::LengthCancelChanged), 1);
    EXPECT_EQ(r.Count(RuleAction::ReferenceReturn), 1);
    EXPECT_EQ(r.Count(RuleAction::CycleLevelLine), 1);
    EXPECT_EQ(r.Count(RuleAction::ToolBlockCommentedOut), 1);
    EXPECT_EQ(r.Count(RuleAction::ToolCommentAdded), 1);
    EXPECT_EQ(r.Count(RuleAction::BlockCommentedOut), 1);
    EXPECT_NE(r.Json().find("\"work-offsets\":1"), std::string::npos);
    EXPECT_NE(r.Text().find("work offsets moved to G15H lines"), std::string::npos);
}

// The first "%" starts the motion check afresh; a line to check before it
// (here both unsafe and of OSP meaning, its text kept once for both) stays
// whole in the review.
TEST(Review, ALineToCheckBeforeTheFirstPercentKeepsItsText) {
    Review review("P.NC", "P.MIN");
    struct ClearingSink : testing::VectorSink {
        explicit ClearingSink(Review& r) : watched(r) {}
        void Clear() override {
            VectorSink::Clear();
            watched.OutputCleared();
        }
        Review& watched;
    } sink(review);
    const Lines program{"G90G54G00X0Y0", "G43H01Z50.", "G53G00Z-50.", "%", "G00X1.", "M30", "%"};
    BlockInterpreter nc;
    ConversionPass pass(nc, sink, testing::LastContentLine(program));
    pass.SetWatcher(&review);
    long number = 0;
    for (const std::string& line : program) testing::Feed(pass, line, ++number);
    ASSERT_EQ(review.Entries().size(), 1u);
    EXPECT_EQ(review.Entries()[0].text, "G53G00Z-50.");
    EXPECT_TRUE(review.Motion().Findings().empty());
    EXPECT_NE(review.Text().find("P.NC:3: G53G00Z-50.\n    [osp-meaning]"), std::string::npos) << review.Text();
}

TEST(Review, EveryCheckSaysWhatItDetects) {
    std::set<std::string> ids;
    for (const ReviewCheck& check : ReviewChecks()) {
        EXPECT_TRUE(ids.insert(check.id).second) << check.id;
        EXPECT_GT(std::string(check.detects).size(), 10u);
    }
}

// The interpreter that forgets old blocks answers the rules as one that
// keeps them all.
TEST(Review, ForgettingOldBlocksKeepsTheModalState) {
    const Lines pattern{"G90G54G00X10.Y5.", "T3", "M6", "G43H3Z50.", "G01Z-1.F100.", "G02X20.I5.J0.",
                        "G91X1.(STEP)", "(NOTE)", "G98G81Z-5.R1.", "X2.", "G80", "G90G55X0.", "G04P500",
                        "G91G28Z0.", "T4M6", "G17G03X1.Y1.R2."};
    BlockInterpreter whole, forgetting;
    RuleState stateWhole, stateForgetting;
    for (int i = 0; i < 3000; ++i) {
        std::string line = pattern[static_cast<size_t>(i * 7 % static_cast<int>(pattern.size()))];
        whole.ReadBlock(line);
        forgetting.ReadBlock(line);
        if (forgetting.BlockCount() > 40) forgetting.ForgetOldBlocks(5);
        testing::VectorSink a, b;
        std::string codeA = whole.GetCodeText(0), commentA = whole.GetCommentText(0);
        std::string codeB = forgetting.GetCodeText(0), commentB = forgetting.GetCommentText(0);
        ApplyBlockRules(whole, codeA, commentA, stateWhole, a);
        ApplyBlockRules(forgetting, codeB, commentB, stateForgetting, b);
        ASSERT_EQ(a.lines, b.lines) << "line " << i << ": " << line;
        ASSERT_EQ(codeA + commentA, codeB + commentB) << "line " << i << ": " << line;
        ASSERT_EQ(whole.GetAbsoluteZ(0), forgetting.GetAbsoluteZ(0));
    }
}


// A long program's lines to check come in line order and, within a line, in
// the checks' order, each as the same line alone gives it.
TEST(Review, ALongProgramGivesItsLinesToCheckInOrder) {
    Lines segment{"G90"};  // as above, with an OSP code and an unknown one on the re-seed line
    while (segment.size() < 71) segment.push_back("X1.");
    segment.push_back("G91");
    while (segment.size() < 101) segment.push_back("X1.");
    segment.push_back("G91G28Z0.M53M49");
    const auto alone = ConvertReviewed(segment);
    ASSERT_EQ(alone->review.Entries().size(), 3u);
    const ReviewEntry& lossAlone = alone->review.Entries()[1];

    constexpr size_t kSegments = 30;
    Lines program;
    for (size_t k = 0; k < kSegments; ++k) program.insert(program.end(), segment.begin(), segment.end());
    const auto reviewed = ConvertReviewed(program);
    const Review& review = reviewed->review;
    ASSERT_EQ(review.Entries().size(), 3 * kSegments);
    for (size_t k = 0; k < kSegments; ++k) {
        const long line = static_cast<long>(segment.size() * (k + 1));
        const ReviewEntry* e = &review.Entries()[3 * k];
        for (const char* check : {"osp-meaning", "reseed", "unknown-code"}) {
            EXPECT_EQ(e->line, line);
            EXPECT_EQ(e->CheckId(), check) << line;
            EXPECT_EQ(e->text, "G91G28Z0.M53M49");
            ++e;
        }
        const ReviewEntry& loss = review.Entries()[3 * k + 1];
        EXPECT_EQ(loss.converted, lossAlone.converted) << line;
        EXPECT_EQ(loss.keptState, lossAlone.keptState) << line;
    }
    long judged = 0;
    for (int v = 0; v < kMotionVerdicts; ++v) judged += review.Motion().Count(static_cast<MotionVerdict>(v));
    EXPECT_EQ(judged, static_cast<long>(program.size()));
}

// A review keeps the first lines to check of each check in full and counts
// the rest, and says so in both its forms; the other checks keep theirs.
TEST(Review, KeepsTheFirstLinesOfEachCheckAndCountsTheRest) {
    const long kMore = 3;
    Lines program{"G90G54G00X0Y0", "M49"};
    for (long i = 0; i < kKeptOfEachKind + kMore; ++i) program.push_back("G53G00Z-50.");
    const auto reviewed = ConvertReviewed(program);
    const Review& review = reviewed->review;
    std::map<std::string, long> kept;
    for (const ReviewEntry& e : review.Entries()) ++kept[std::string(e.CheckId())];
    EXPECT_EQ(kept["osp-meaning"], kKeptOfEachKind);
    EXPECT_EQ(kept["unknown-code"], 1);
    EXPECT_EQ(review.EntryCount(), kKeptOfEachKind + kMore + 1);
    EXPECT_EQ(review.Entries().back().line, kKeptOfEachKind + 2);
    const std::string text = review.Text();
    EXPECT_NE(text.find("Lines to check: " + std::to_string(kKeptOfEachKind + kMore + 1) + "\n"), std::string::npos);
    EXPECT_NE(text.find("  and 3 more lines of [osp-meaning], not kept: a review keeps the first 20000 of each kind\n"
                        "Motion check:"),
              std::string::npos);
    EXPECT_NE(review.Json().find(R"("entries_not_kept":{"osp-meaning":3},"motion")"), std::string::npos);
    // A review within its share says nothing of it.
    const std::string small = ConvertReviewed(Lines{"G53G00Z-50."})->review.Json();
    EXPECT_EQ(small.find("not_kept"), std::string::npos) << small;
}

}  // namespace
}  // namespace mirelto
