#include "io/IndexedLines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "io/TextFile.h"

namespace mirelto {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Lines read on demand are the lines the pass reads, for every kind of break,
// byte-order mark and encoding.
TEST(IndexedLines, SplitsAndDecodesAsTheLineReader) {
    const struct {
        const char* what;
        std::string bytes;
        std::string encoding;
    } cases[] = {
        {"LF", "X1.\nY2.\n", "UTF-8"},
        {"no break at the end", "X1.\nY2.", "UTF-8"},
        {"CR LF, CR and LF mixed", "A\r\nB\rC\nD\r\n", "UTF-8"},
        {"empty lines and a lone CR at the end", "\n\r\n\rX\r", "UTF-8"},
        {"empty file", "", "UTF-8"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF(\xE5\x8A\xA0\xE5\xB7\xA5)\r\nX1.\r\n", "CP932"},
        {"UTF-16LE byte-order mark", std::string("\xFF\xFE" "X\0" "1\0" "\r\0" "\n\0" "Y\0", 12), "UTF-8"},
        {"CP932", "(\x89\xC1\x8D\x48)X1.\r\nM30\r\n", "CP932"},
        // Read in UTF-16 with no mark (as the detection reads zero bytes):
        // a break's byte is no break, and a 0x0A byte may be half a character.
        {"UTF-16LE with no mark", std::string("X\0" "1\0" "\r\0" "\n\0" "\n\x0A" "Y\0", 12), "UTF-16LE"},
        {"UTF-16BE with no mark", std::string("\0X" "\0" "1" "\0\n" "\0Y", 8), "UTF-16BE"},
    };
    const fs::path path = fs::temp_directory_path() / ("mirelto-indexed-" + std::to_string(::getpid()));
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::binary) << c.bytes;
        Lines expected;
        LineReader reader(path.string(), c.encoding);
        for (std::string line; reader.Next(line);) expected.push_back(line);

        IndexedLines indexed(path.string(), c.encoding);
        Lines got;
        for (long i = 0; i < indexed.Count(); ++i) got.push_back(indexed.Line(i));
        EXPECT_EQ(got, expected) << c.what;
        EXPECT_EQ(indexed.Line(indexed.Count()), "") << c.what;
        EXPECT_EQ(indexed.Line(-1), "") << c.what;
    }
    fs::remove(path);
}

TEST(IndexedLines, LinesAcrossReadChunksAndInAnyOrder) {
    const fs::path path = fs::temp_directory_path() / ("mirelto-indexed-long-" + std::to_string(::getpid()));
    std::string bytes;
    for (int i = 0; i < 100000; ++i) bytes += "N" + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    std::ofstream(path, std::ios::binary) << bytes;
    IndexedLines indexed(path.string(), "UTF-8");
    ASSERT_EQ(indexed.Count(), 100000);
    for (long i : {99999L, 0L, 43690L, 43691L, 50000L}) EXPECT_EQ(indexed.Line(i), "N" + std::to_string(i));
    fs::remove(path);
}

}  // namespace
}  // namespace mirelto
