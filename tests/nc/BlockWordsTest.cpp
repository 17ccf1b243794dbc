#include "nc/BlockWords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "nc/AddressWord.h"

namespace mirelto {
namespace {

// The one-scan decoding must agree with reading each word on its own: the
// first occurrence of the letter, the number text written after it, and
// the value that text reads as.
void ExpectAsReadAlone(const std::string& text) {
    BlockWords words(text);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string address(1, letter);
        const std::string_view number = ExtractNumberText(text, address);
        const WordNumber& decoded = words.NumberAfter(letter);
        ASSERT_EQ(decoded.text, number) << text << " " << letter;
        if (number.empty()) continue;
        const double alone = AddressWord::NumberTextValue(number);
        ASSERT_EQ(std::memcmp(&decoded.value, &alone, sizeof alone), 0)  // -0.0 too
            << text << " " << letter << ": " << decoded.value << " vs " << alone;
    }
}

TEST(BlockWords, AgreesWithReadingEachWordAlone) {
    for (const char* text :
         {"G01X10.Y-20.5Z.5F800.", "X", "X-", "X.", "X-.", "X+.", "X+5", "X-0", "X1.2.3", "XX5Y", "X5X6",
          "G$ABC X1Y2", "N10G90X0Y0Z500.", "X123456789012345678901234567890", "X0.00000000000000000000000001",
          "X-562949953421313.", "X1e5", "T01M06", "(X1)X2", "", "x1X2", "Z-9999.99999G04P1500"})
        ExpectAsReadAlone(text);
}

TEST(BlockWords, AgreesOnGeneratedWords) {
    std::mt19937 random(7);
    const std::string alphabet = "XYZIJKFNTG0123456789.-+$ (";
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        ExpectAsReadAlone(text);
    }
}

}  // namespace
}  // namespace mirelto
