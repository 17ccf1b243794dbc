#include "review/ReviewEntry.h"

#include <gtest/gtest.h>

#include "review/ReviewChecks.h"
#include "review/TextPool.h"

namespace mirelto {
namespace {

using Lines = std::vector<std::string>;

size_t ReseedCheck() {
    const std::vector<ReviewCheck>& checks = ReviewChecks();
    for (size_t i = 0; i < checks.size(); ++i)
        if (checks[i].showsKeptState) return i;
    throw std::logic_error("no check shows the kept state");
}

// Both results come back as given, whether what the block gave ends the
// kept state or not, and whether the kept state ends with the input line
// or not.
TEST(ReviewEntry, KeepsBothResultsOfAReseedLossWhicheverLinesTheyShare) {
    const std::string text = "X1.Y1.";
    const struct Case {
        Lines kept, result;
    } cases[] = {
        {{"M53G71Z-12.000", "X1.Y1."}, {"X1.Y1."}},        // the result ends the kept state, which ends with the line
        {{"G91Z1000.", "G91"}, {"Z0.", "G91Z1000.", "G90"}},  // nothing shared
        {{"G15H1", "X1.Y1."}, {"X2.Y1."}},                  // the kept state ends with the line, the result does not
        {{"G15H1", "X2.Y2."}, {"X2.Y2."}},                  // the result ends the kept state, not the line
        {{"X1.Y1."}, {}},                                    // the block gave nothing
        {{"A", "B", "X1.Y1."}, {"A", "B", "X1.Y1."}},        // the whole of it
    };
    for (const Case& c : cases) {
        TextPool pool;
        const ReviewEntry entry = ReviewEntry::WithKeptState(7, text, ReseedCheck(), c.kept, c.result, pool);
        EXPECT_TRUE(entry.HasKeptState());
        EXPECT_EQ(entry.KeptState(), c.kept) << c.kept.front();
        EXPECT_EQ(entry.Converted(), c.result) << c.kept.front();
        EXPECT_EQ(entry.Text(), text);
        EXPECT_EQ(entry.Check(), "reseed");
        EXPECT_TRUE(entry.Sentence().empty());
    }
}

TEST(ReviewEntry, GivesTheSentenceOfACheckWithoutTheKeptState) {
    const ReviewEntry entry(3, "G53", 0, "G53 passes through unchanged.");
    EXPECT_FALSE(entry.HasKeptState());
    EXPECT_EQ(entry.Sentence(), "G53 passes through unchanged.");
    EXPECT_EQ(entry.Check(), ReviewChecks()[0].id);
    EXPECT_TRUE(entry.KeptState().empty());
    EXPECT_TRUE(entry.Converted().empty());
    EXPECT_THROW(ReviewEntry(3, "G53", ReviewChecks().size(), "no such check"), std::out_of_range);
}

}  // namespace
}  // namespace mirelto
