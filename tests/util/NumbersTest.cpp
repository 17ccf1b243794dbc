/*
 * Pins down how numbers are written as text, read out of NC words and cut to integers, mostly
 * through tables of input and expected result. Values that cannot be represented end in
 * NumberRangeError when formatting or truncating, while reading gives zero or infinity instead.
 * The last test compares two ways of formatting over a long pseudo-random sequence.
 */
#include "util/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "util/Errors.h"

namespace mirelto {
namespace {

// The width is a minimum and counts the minus sign: -5 at width 3 gives "-05", while 123 at width
// 2 keeps its three digits. Widths 0, -1 and 12 all give nine digits.
TEST(FormatInt, PadsToTheWidthAndTreatsOtherWidthsAsNine) {
    struct Case {
        int n, width;
        const char* text;
    } cases[] = {
        {7, 2, "07"},       {123, 2, "123"},   {5, 0, "000000005"}, {5, 12, "000000005"}, {-5, 3, "-05"},
        {0, 1, "0"},        {0, 2, "00"},      {5, -1, "000000005"}, {12, 8, "00000012"},  {-123, 2, "-123"},
        {2147483647, 1, "2147483647"},         {-2147483647 - 1, 1, "-2147483648"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatInt(c.n, c.width), c.text) << c.n << " width " << c.width;
}

// Rounding to fifteen significant digits comes first, so 2.675, stored slightly below the tie,
// becomes 2.67500000000000 and then 2.68. A negative value that rounds to zero loses its sign, and
// negative decimals count as none.
TEST(FormatReal, RoundsFifteenDigitsHalfAwayFromZero) {
    struct Case {
        double x;
        int decimals;
        const char* text;
    } cases[] = {
        {1.5, 3, "1.500"},     {50, 3, "50.000"},     {0.0005, 3, "0.001"},   {54, 0, "54"},
        {0.002, 3, "0.002"},   {54, 1, "54.0"},       {-10, 3, "-10.000"},    {2.675, 2, "2.68"},
        {-0.0001, 3, "0.000"}, {-0.0, 3, "0.000"},    {0.0, 0, "0"},          {-2.5, 0, "-3"},
        {0.5, 0, "1"},         {0.4999, 0, "0"},      {9.9996, 3, "10.000"},  {500, 5, "500.00000"},
        {1e20, 2, "100000000000000000000.00"},        {123.456, -2, "123"},   {-0.0005, 3, "-0.001"},
        {1.005, 2, "1.01"},    {0.1 + 0.2, 15, "0.300000000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatReal(c.x, c.decimals), c.text) << c.x << " with " << c.decimals;
}

TEST(FormatReal, RefusesValuesThatAreNotFinite) {
    EXPECT_THROW(FormatReal(std::numeric_limits<double>::infinity(), 3), NumberRangeError);
    EXPECT_THROW(FormatReal(std::nan(""), 3), NumberRangeError);
}

// Blanks are passed over, even inside the number and the letters, and an unfinished exponent is
// dropped. Text without the letters can still give a number: "A12" after "X" gives 12.
TEST(NumberAfter, ReadsTheNumberBehindTheLetters) {
    struct Case {
        const char* text;
        const char* letters;
        double value;
    } cases[] = {
        {"", "X", 0},                {"G04P1500", "P", 1500},   {"X 1 0 . 5", "X", 10.5},
        {"G04X1.5", "X", 1.5},       {"XA5", "X", 5},           {"XABC", "X", 0},
        {"G90G54.1P3X0", "G54.1P", 3}, {"G54.1 P 7", "G54.1P", 7}, {"X-.5", "X", -0.5},
        {"X+", "X", 0},              {"X-", "X", 0},            {"X.", "X", 0},
        {"X1e3", "X", 1000},         {"X1E-2Y", "X", 0.01},     {"X1e", "X", 1},
        {"X1e+", "X", 1},            {"X0x10", "X", 0},         {"Xinf", "X", 0},
        {"A12", "X", 12},            {"G54.1X9", "G54.1P", 9}, {"X\xE3\x80\x80" "2", "X", 2},
        {"X\t3", "X", 3},            {"X--5", "X", 0},          {"X1.2.3", "X", 1.2},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NumberAfter(c.text, c.letters), c.value) << c.text << " after " << c.letters;
}

TEST(NumberAfter, OverflowGivesInfinityAsTheCLibraryDoes) {
    EXPECT_TRUE(std::isinf(NumberAfter("X1e999", "X")));
    EXPECT_EQ(NumberAfter("X1e-999", "X"), 0.0);
}

// The range applies to the value after cutting, so 2147483647.5 still fits.
TEST(TruncToInt, CutsTowardZeroAndRefusesWhatDoesNotFit) {
    EXPECT_EQ(TruncToInt(2.9), 2);
    EXPECT_EQ(TruncToInt(-2.9), -2);
    EXPECT_EQ(TruncToInt(-99991.999), -99991);
    EXPECT_EQ(TruncToInt(2147483647.5), 2147483647);
    EXPECT_THROW(TruncToInt(99999999999.0), NumberRangeError);
    EXPECT_THROW(TruncToInt(-2147483649.0), NumberRangeError);
    EXPECT_THROW(TruncToInt(std::nan("")), NumberRangeError);
    EXPECT_THROW(TruncToInt(std::numeric_limits<double>::infinity()), NumberRangeError);
}


// The quick way of FormatReal must agree with the general one everywhere,
// near rounding boundaries above all.
TEST(FormatReal, QuickAndGeneralWaysAgree) {
    // The fixed seed gives the same sequence on each run, so a mismatch can be reproduced.
    std::uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat quickly, and the remainders taken below depend
        // on them; the shift drops eleven.
        return state >> 11;
    };
    for (int i = 0; i < 200000; ++i) {
        int decimals = static_cast<int>(next() % 7);
        double x;
        switch (next() % 4) {
            case 0: x = static_cast<double>(next() % 2000000) / 1000.0 - 1000.0; break;      // NC coordinates
            // With 12 drawn and two decimals this is 12.5 / 100 = 0.125, halfway between 0.12 and
            // 0.13.
            case 1: x = (static_cast<double>(next() % 200000) + 0.5) / std::pow(10.0, decimals); break;  // ties
            // The cast to signed must come before the subtraction, which would otherwise wrap
            // round for draws below 2000000.
            case 2: x = static_cast<double>(static_cast<std::int64_t>(next() % 4000000) - 2000000) / 10000.0; break;
            // An integer below 2^52 is exact in a double, and scaling by a power of two keeps it
            // so.
            default: x = std::ldexp(static_cast<double>(next() % (1ULL << 52)), -static_cast<int>(next() % 60)); break;
        }
        std::string general;
        detail::AppendFormatRealBySignificantDigits(general, x, decimals);
        ASSERT_EQ(FormatReal(x, decimals), general) << x << " with " << decimals;
    }
}

}  // namespace
}  // namespace mirelto
