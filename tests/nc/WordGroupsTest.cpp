/*
 * Feeds blocks to groups of address words and checks what a word records when a block leaves it
 * out. Coordinates, sequence number, tool words and feed repeat their last text, while arc centres
 * fall back to zero. SetValues writes a seed as record 0, which shifts the scans that follow to
 * record 1 onwards; without it the first scan is record 0.
 */
#include "nc/WordGroups.h"

#include <gtest/gtest.h>

namespace mirelto {
namespace {

// The rows share one group, so their order matters: Y20 from the first row still stands in the
// last. I5. and J-2. hold for their own block only. In "X 7." the space leaves X without a number,
// so X30. is carried.
TEST(CoordinateWords, CarriesCoordinatesAndZeroesArcCentres) {
    CoordinateWords group;
    group.SetValues(0, 0, 500, 0, 0, 0);
    struct Row {
        const char* text;
        double x, y, z, i, j, k;
        const char *xText, *zText, *iText, *jText;
    } rows[] = {
        {"G01X10.Y20.", 10, 20, 500, 0, 0, 0, "X10.", "Z500.000", "I0.000", "J0.000"},
        {"G02X30.I5.J-2.", 30, 20, 500, 5, -2, 0, "X30.", "Z500.000", "I5.", "J-2."},
        {"Z-5.", 30, 20, -5, 0, 0, 0, "X30.", "Z-5.", "I0.000", "J0.000"},
        {"X 7.", 30, 20, -5, 0, 0, 0, "X30.", "Z-5.", "I0.000", "J0.000"},
    };
    int record = 0;
    for (const Row& r : rows) {
        ++record;
        // Scan returns the record count, seed included, so it is one more than the index just
        // written.
        EXPECT_EQ(group.Scan(BlockWords(r.text)), record + 1);
        EXPECT_EQ(group.X.Get(record), r.x) << r.text;
        EXPECT_EQ(group.Y.Get(record), r.y) << r.text;
        EXPECT_EQ(group.Z.Get(record), r.z) << r.text;
        EXPECT_EQ(group.I.Get(record), r.i) << r.text;
        EXPECT_EQ(group.J.Get(record), r.j) << r.text;
        EXPECT_EQ(group.K.Get(record), r.k) << r.text;
        EXPECT_EQ(group.X.GetText(record), r.xText);
        EXPECT_EQ(group.Z.GetText(record), r.zText);
        EXPECT_EQ(group.I.GetText(record), r.iText);
        EXPECT_EQ(group.J.GetText(record), r.jText);
    }
}

// Carrying a word that was never written gives NoValue again, not zero.
TEST(CoordinateWords, AnUnseededGroupRecordsNoValueAndCarriesIt) {
    CoordinateWords group;
    group.Scan(BlockWords("Y1."));
    EXPECT_EQ(group.X.Get(0), NoValue);
    EXPECT_EQ(group.X.GetText(0), "");
    EXPECT_EQ(group.Y.Get(0), 1.0);
    group.Scan(BlockWords("G00"));
    EXPECT_EQ(group.X.Get(1), NoValue);
    EXPECT_EQ(group.Y.GetText(1), "Y1.");
    EXPECT_EQ(group.ScanCount(), 2);
}

TEST(CoordinateWords, UnseededArcCentreWordsStartWithNoValue) {
    CoordinateWords group;
    group.Scan(BlockWords("X1."));
    EXPECT_EQ(group.I.Get(0), NoValue);
    group.Scan(BlockWords("X2."));
    EXPECT_EQ(group.I.GetText(1), "I0.000");
}

TEST(WordGroups, SequenceToolAndFeedCarryTheirWords) {
    SequenceNumberWord number;
    number.SetValues(0, 4);
    number.Scan(BlockWords("G01X1."));
    EXPECT_EQ(number.N.GetText(1), "N0000");
    EXPECT_EQ(number.N.Get(1), 0.0);
    number.Scan(BlockWords("N20G01"));
    EXPECT_EQ(number.N.GetText(2), "N20");
    EXPECT_EQ(number.N.Get(2), 20.0);

    ToolWords tool;
    // Seeds T, H and D with width 2, but not S. The first scan is therefore record 1 for T and
    // record 0 for S, and S1200 in the second block lands at index 1.
    tool.SetValues(0, 0, 0, 2);
    tool.Scan(BlockWords("T5M06"));
    EXPECT_EQ(tool.T.GetText(1), "T5");
    EXPECT_EQ(tool.T.Get(1), 5.0);
    EXPECT_EQ(tool.H.GetText(1), "H00");
    EXPECT_EQ(tool.D.GetText(1), "D00");
    EXPECT_EQ(tool.S.Get(0), NoValue);
    EXPECT_EQ(tool.S.GetText(0), "");
    tool.Scan(BlockWords("S1200"));
    EXPECT_EQ(tool.S.GetText(1), "S1200");
    EXPECT_EQ(tool.S.TextCount(), 2);  // one fewer than T: S has no seed
    EXPECT_EQ(tool.T.TextCount(), 3);

    FeedWord feed;
    feed.Scan(BlockWords("F100."));
    feed.Scan(BlockWords("X1."));
    EXPECT_EQ(feed.F.Get(0), 100.0);
    EXPECT_EQ(feed.F.GetText(1), "F100.");
    // The feed has two records, so index 7 clamps to the carried one.
    EXPECT_EQ(feed.F.Get(7), 100.0);
}

}  // namespace
}  // namespace mirelto
