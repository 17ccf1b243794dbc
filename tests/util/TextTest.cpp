/*
 * Checks replacing, blank removal and searching, including empty search text.
 */
#include "util/Text.h"

#include <gtest/gtest.h>

namespace mirelto {
namespace {

TEST(TextEditing, ReplaceAndFind) {
    EXPECT_EQ(ReplaceFirst("G43H01G43", "G43", "G56"), "G56H01G43");
    EXPECT_EQ(ReplaceFirst("G01X1", "G43", "G56"), "G01X1");
    EXPECT_EQ(ReplaceFirst("ABC", "", "X"), "XABC");
    // Splitting the literal keeps the hex escape from swallowing the C.
    EXPECT_EQ(RemoveBlanks(" A\tB\xE3\x80\x80" "C "), "ABC");
    EXPECT_EQ(FindText("ABC", "C"), 2);
    EXPECT_EQ(FindText("ABC", "D"), -1);
    EXPECT_EQ(FindText("ABC", ""), 0);
    // Pos counts from 1, so this 0 is no position, unlike FindText's 0.
    EXPECT_EQ(Pos("ABC", ""), 0);
    EXPECT_EQ(Pos("ABC", "B"), 2);
}

}  // namespace
}  // namespace mirelto
