/*
 * Drives single address words through their life: values are set from numbers or read out of block
 * text, the last record is repeated, and records are dropped from the end or forgotten from the
 * front. After these steps the tests read values and texts back by index. The two reads differ: a
 * value index outside the records clamps to the nearest one, while a text index outside them gives
 * an empty string.
 */
#include "nc/AddressWord.h"

#include <gtest/gtest.h>

#include "util/Errors.h"

namespace mirelto {
namespace {

TEST(AddressWord, SetValueRendersTheTextAndKeepsTheGivenValue) {
    struct Case {
        const char* address;
        int decimal;
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {"X", 1, 500.0, 3, "X500.000"}, {"X", 1, 0.0, 3, "X0.000"}, {"G", 0, 28.0, 2, "G28"},
        {"G", 0, 0.0, 2, "G00"},        {"N", 0, 0.0, 4, "N0000"},  {"T", 0, 0.0, 2, "T00"},
        {"G54.1P", 0, 1.0, 1, "G54.1P1"}, {"T", 0, 2.5, 2, "T02"},
    };
    for (const Case& c : cases) {
        AddressWord word(c.address, c.decimal);
        EXPECT_EQ(word.SetValue(c.value, c.digits), 1);
        EXPECT_EQ(word.GetText(0), c.text);
        EXPECT_EQ(word.Get(0), c.value) << c.text;
    }
}

// The range check must come before anything is stored, so that a throw leaves neither a text nor a
// value behind.
TEST(AddressWord, SetValueRefusesAnIntegerOutOfRange) {
    AddressWord word("T", 0);
    EXPECT_THROW(word.SetValue(1e12, 2), NumberRangeError);
    EXPECT_EQ(word.TextCount(), 0);
    EXPECT_EQ(word.GetCount(), 0);
}

// The number must follow the first occurrence of the address directly: "X 10." gives nothing. It
// takes at most one sign and one point, so X1.2.3 stops at 1.2 and X-+1 at the lone sign.
// Extraction records nothing.
TEST(AddressWord, ExtractNumberFindsWhereTheNumberStartsAndEnds) {
    struct Case {
        const char* address;
        const char* text;
        const char* number;
    } cases[] = {
        {"X", "G01X-12.5Y3.", "-12.5"}, {"X", "X.5", ".5"},    {"X", "X10", "10"},
        {"X", "X1.2.3", "1.2"},        {"X", "X+", "+"},       {"X", "X 10.", ""},
        {"X", "XY", ""},               {"X", "G01Y5.", ""},    {"X", "X$ABC", "$ABC"},
        {"G54.1P", "G90G54.1P3X0", "3"}, {"X", "X1-2", "1"},   {"X", "X-+1", "-"},
        {"X", "X..5", "."},            {"X", "X", ""},         {"X", "AX5X6", "5"},
    };
    for (const Case& c : cases) {
        AddressWord word(c.address, 1);
        EXPECT_EQ(word.ExtractNumber(c.text), c.number) << c.text;
        EXPECT_EQ(word.TextCount(), 0);
    }
}

// A block without the address still adds a record, with NoValue and an empty text, so indices keep
// step with the blocks read. An address followed by text that is no plain number, such as X- or
// X$A1, reads as 0.0 and keeps its text.
TEST(AddressWord, ReadValueRecordsTheWordAsWritten) {
    struct Case {
        const char* address;
        const char* text;
        double value;
        const char* recorded;
    } cases[] = {
        {"X", "G01Y5.", NoValue, ""},     {"X", "X5Y6", 5.0, "X5"},       {"X", "X12.3.4", 12.3, "X12.3"},
        {"G", "N10G01X1.", 1.0, "G01"},   {"X", "X$A1", 0.0, "X$A1"},     {"G54.1P", "G54.1P12", 12.0, "G54.1P12"},
        {"G54.1P", "", NoValue, ""},      {"X", "X-", 0.0, "X-"},         {"X", "X-.5", -0.5, "X-.5"},
        {"X", "X10", 10.0, "X10"},
    };
    for (const Case& c : cases) {
        AddressWord word(c.address, 1);
        EXPECT_EQ(word.ReadValue(c.text), 1);
        EXPECT_EQ(word.Get(0), c.value) << c.text;
        EXPECT_EQ(word.GetText(0), c.recorded);
    }
}

TEST(AddressWord, TextReadsDoNotClampWhileValueReadsDo) {
    AddressWord fresh("X", 1);
    EXPECT_EQ(fresh.GetText(0), "");
    EXPECT_EQ(fresh.GetLastText(), "");
    EXPECT_EQ(fresh.TextCount(), 0);
    EXPECT_EQ(fresh.Get(0), NoValue);

    AddressWord word("X", 1);
    word.ReadValue("X1.");
    word.ReadValue("X2.");
    EXPECT_EQ(word.GetText(1), "X2.");
    EXPECT_EQ(word.GetText(2), "");
    EXPECT_EQ(word.GetText(-1), "");
    EXPECT_EQ(word.Get(2), 2.0);
    EXPECT_EQ(word.GetLastText(), "X2.");
}

// Written and repeated records read back alike at every index, also after
// records are taken back and old ones are forgotten.
TEST(AddressWord, RepeatedRecordsReadBackLikeWrittenOnes) {
    AddressWord word("X", 1);
    word.ReadValue("X1.");  // record 0
    word.RepeatLast();
    word.RepeatLast();
    word.ReadValue("X2.");  // record 3
    word.RepeatLast();
    // Records 0 to 2 hold 1.0 and records 3 and 4 hold 2.0. Indices -1 and 5 lie just outside,
    // where the value clamps but the text is empty.
    struct Read {
        int index;
        double value;
        const char* text;
    } reads[] = {{-1, 1.0, ""}, {0, 1.0, "X1."}, {2, 1.0, "X1."}, {3, 2.0, "X2."}, {4, 2.0, "X2."}, {5, 2.0, ""}};
    for (const Read& r : reads) {
        EXPECT_EQ(word.Get(r.index), r.value) << r.index;
        EXPECT_EQ(word.GetText(r.index), r.text) << r.index;
    }
    EXPECT_EQ(word.GetCount(), 5);

    word.DropLastRecord();  // a repeated record
    EXPECT_EQ(word.GetCount(), 4);
    EXPECT_EQ(word.GetText(3), "X2.");
    word.DropLastRecord();  // a written one
    EXPECT_EQ(word.GetCount(), 3);
    // Only records 0 to 2 remain, so index 3 clamps to record 2, a repeat of X1.
    EXPECT_EQ(word.Get(3), 1.0);
    EXPECT_EQ(word.GetLastText(), "X1.");

    word.ReadValue("X3.");  // record 3
    word.RepeatLast();
    word.KeepLast(3);  // records 2, 3, 4: the first is a repeat of record 0
    EXPECT_EQ(word.GetCount(), 3);
    // KeepLast renumbers: old record 2 is now 0. Its text must outlive record 0, where it was
    // written.
    EXPECT_EQ(word.GetText(0), "X1.");
    EXPECT_EQ(word.Get(0), 1.0);
    EXPECT_EQ(word.GetText(1), "X3.");
    EXPECT_EQ(word.GetText(2), "X3.");
    word.KeepLast(1);
    EXPECT_EQ(word.GetCount(), 1);
    EXPECT_EQ(word.GetText(0), "X3.");
    EXPECT_EQ(word.Get(-5), 3.0);
}

// A repeat takes its value from the last text, not from the last stored value, so the two can
// differ after SetValue. With no text to repeat, reads still give NoValue and an empty string.
TEST(AddressWord, RepeatLastReadsTheLastTextAgain) {
    AddressWord seeded("T", 0);
    seeded.SetValue(2.5, 2);  // the text T02 reads as 2, not 2.5
    seeded.RepeatLast();
    EXPECT_EQ(seeded.Get(1), 2.0);
    EXPECT_EQ(seeded.GetText(1), "T02");

    AddressWord word("X", 1);
    word.ReadValue("X$A(B");
    word.RepeatLast();
    EXPECT_EQ(word.GetText(1), "X$A(B");
    EXPECT_EQ(word.Get(1), 0.0);

    AddressWord empty("X", 1);
    empty.RepeatLast();
    EXPECT_EQ(empty.Get(0), NoValue);
    EXPECT_EQ(empty.GetText(0), "");

    // Reading the word's own last text must not be disturbed by the append.
    AddressWord self("X", 1);
    self.ReadValue("X123456789012345678901234567890.5");
    // The first read made record 0 and the loop adds 1 to 50, so index 50 is the end of the chain.
    for (int i = 0; i < 50; ++i) self.ReadValue(self.GetLastText());
    EXPECT_EQ(self.GetText(50), "X123456789012345678901234567890.5");
}

}  // namespace
}  // namespace mirelto
