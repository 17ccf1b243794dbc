/*
 * Checks the indexed list of values: Add returns the new count, and Get clamps its index to the
 * entries present, or answers a marker value when there are none.
 */
#include "nc/History.h"

#include <gtest/gtest.h>

namespace mirelto {
namespace {

TEST(History, EmptyListAnswersNoValueAtEveryIndex) {
    History<double> list;
    EXPECT_EQ(list.GetCount(), 0);
    // The literals pin the marker for each element type, so a changed constant fails here.
    for (int i : {0, 5, -1}) EXPECT_EQ(list.Get(i), -99991.999);
    History<int> ints;
    for (int i : {0, 5, -1}) EXPECT_EQ(ints.Get(i), -99991);
}

TEST(History, ReadsClampToTheFirstAndLastEntry) {
    History<double> one;
    EXPECT_EQ(one.Add(7.5), 1);
    for (int i : {0, 1, 100, -3}) EXPECT_EQ(one.Get(i), 7.5);

    History<double> three;
    EXPECT_EQ(three.Add(1.0), 1);
    EXPECT_EQ(three.Add(2.0), 2);
    EXPECT_EQ(three.Add(3.0), 3);
    EXPECT_EQ(three.Get(1), 2.0);
    EXPECT_EQ(three.Get(2), 3.0);
    EXPECT_EQ(three.Get(3), 3.0);
    EXPECT_EQ(three.Get(-1), 1.0);
}

// The marker can also be stored: it takes up index 0 and is not skipped.
TEST(History, RecordedNoValueIsAnOrdinaryEntry) {
    History<double> list;
    list.Add(NoValue);
    list.Add(4.0);
    EXPECT_EQ(list.Get(0), NoValue);
    EXPECT_EQ(list.Get(1), 4.0);
}

TEST(History, KeepsOrderOverManyAppends) {
    History<int> list;
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(list.Add(i * 3), i + 1);
    EXPECT_EQ(list.Get(0), 0);
    EXPECT_EQ(list.Get(4321), 4321 * 3);
    // Index 20000 clamps to the last entry, 9999.
    EXPECT_EQ(list.Get(20000), 9999 * 3);
}

}  // namespace
}  // namespace mirelto
