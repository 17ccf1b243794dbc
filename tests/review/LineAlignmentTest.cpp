#include "review/LineAlignment.h"

#include <gtest/gtest.h>

#include <vector>

namespace mirelto {
namespace {

std::vector<long> Ends(const LineAlignment& alignment) {
    std::vector<long> ends;
    for (size_t i = 0; i < alignment.size(); ++i) ends.push_back(alignment[i]);
    return ends;
}

// Every end read back as written, whatever a line's count: none, one, the
// most a byte holds, more, and past the lines between two running ends.
TEST(LineAlignment, GivesBackEveryEndAcrossRunningEndsAndLargeCounts) {
    const std::vector<long> counts = {0, 1, 254, 255, 256, 1000000, 1, 0, 3};
    LineAlignment alignment;
    std::vector<long> expected;
    long written = 0;
    for (long line = 1; line <= 300; ++line) {
        written += counts[static_cast<size_t>(line) % counts.size()];
        alignment.LineEnd(line, written);
        expected.push_back(written);
    }
    EXPECT_EQ(Ends(alignment), expected);
}

// Lines never told end where the next told one does; a line told again is
// aligned anew; an emptied output leaves every line aligned so far at 0, and
// the count goes on from there.
TEST(LineAlignment, KeepsTheEndsOfSkippedRetoldAndClearedLines) {
    LineAlignment alignment;
    alignment.LineEnd(1, 2);
    alignment.LineEnd(4, 5);
    EXPECT_EQ(Ends(alignment), (std::vector<long>{2, 5, 5, 5}));
    alignment.LineEnd(3, 400);
    EXPECT_EQ(Ends(alignment), (std::vector<long>{2, 5, 400}));
    alignment.LineEnd(70, 401);
    alignment.Clear();
    alignment.LineEnd(71, 1);
    const std::vector<long> ends = Ends(alignment);
    ASSERT_EQ(ends.size(), 71u);
    EXPECT_EQ(ends[0], 0);
    EXPECT_EQ(ends[69], 0);
    EXPECT_EQ(ends[70], 1);
}

}  // namespace
}  // namespace mirelto
