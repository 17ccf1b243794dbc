#include "util/Text.h"

#include <gtest/gtest.h>

namespace mirelto {
namespace {

TEST(TextEditing, ReplaceFindCopyAndSplit) {
    EXPECT_EQ(ReplaceFirst("G43H01G43", "G43", "G56"), "G56H01G43");
    EXPECT_EQ(ReplaceFirst("G01X1", "G43", "G56"), "G01X1");
    EXPECT_EQ(ReplaceFirst("ABC", "", "X"), "XABC");
    EXPECT_EQ(ReplaceAll("  A  B  ", " ", ""), "AB");
    EXPECT_EQ(ReplaceAll("aabb", "ab", ""), "");  // a removal that forms a new match
    EXPECT_EQ(ReplaceAll("", "a", ""), "");
    EXPECT_EQ(RemoveBlanks(" A\tB\xE3\x80\x80" "C "), "ABC");
    EXPECT_EQ(FindText("ABC", "C"), 2);
    EXPECT_EQ(FindText("ABC", "D"), -1);
    EXPECT_EQ(FindText("ABC", ""), 0);
    EXPECT_EQ(Pos("ABC", ""), 0);
    EXPECT_EQ(Pos("ABC", "B"), 2);
    EXPECT_EQ(CopyText("ABCDE", 2, 3), "BCD");
    EXPECT_EQ(CopyText("ABCDE", 0, 2), "AB");
    EXPECT_EQ(CopyText("ABCDE", 4, 10), "DE");
    EXPECT_EQ(CopyText("ABCDE", 6, 1), "");
    EXPECT_EQ(SplitText("GG90G00X1G", "G"), (std::vector<std::string>{"90", "00X1"}));
    EXPECT_EQ(SplitText("N10G04", "G"), (std::vector<std::string>{"N10", "04"}));
    EXPECT_TRUE(SplitText("", "G").empty());
    EXPECT_TRUE(SplitText("GGG", "G").empty());
}

}  // namespace
}  // namespace mirelto
