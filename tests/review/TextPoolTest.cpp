#include "review/TextPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirelto {
namespace {

// Every text kept reads back as it was, however many blocks the pool fills
// and however long a text is; views handed out early stay valid.
TEST(TextPool, KeptTextsStayAsTheyWere) {
    TextPool pool;
    std::vector<std::string> texts;
    std::vector<std::string_view> kept;
    for (int i = 0; i < 20000; ++i) {
        texts.push_back("N" + std::to_string(i) + "G01X" + std::to_string(i * 7) + ".");
        if (i % 5000 == 0) texts.push_back(std::string(200000, static_cast<char>('a' + i % 26)));  // beyond a block
        if (i % 7000 == 0) texts.emplace_back();
    }
    for (const std::string& t : texts) kept.push_back(pool.Keep(t));
    for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(kept[i], texts[i]) << i;
}

TEST(TextPool, AnInternedTextIsKeptOnce) {
    TextPool pool;
    const std::string_view first = pool.Intern("G53 passes through unchanged");
    const std::string_view again = pool.Intern(std::string("G53 passes through unchanged"));
    EXPECT_EQ(first.data(), again.data());
    EXPECT_NE(pool.Intern("G15 passes through unchanged").data(), first.data());
    EXPECT_NE(pool.Keep("G53 passes through unchanged").data(), first.data());  // Keep always copies
}

// A run of entries that keep the same lost state keeps it once; the same
// text after another is kept again.
TEST(TextPool, ATextLikeTheLastIsNotKeptAgain) {
    TextPool pool;
    const std::string_view first = pool.KeepUnlessLast("M53G71Z-12.000\n");
    EXPECT_EQ(pool.KeepUnlessLast(std::string("M53G71Z-12.000\n")).data(), first.data());
    const std::string_view other = pool.KeepUnlessLast("G91\n");
    EXPECT_EQ(other, "G91\n");
    const std::string_view back = pool.KeepUnlessLast("M53G71Z-12.000\n");
    EXPECT_EQ(back, first);
    EXPECT_NE(back.data(), first.data());
}

}  // namespace
}  // namespace mirelto
