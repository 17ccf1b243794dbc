#include "io/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "TempFolderTest.h"
#include "util/Errors.h"

namespace mirelto {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class TextFileTest : public mirelto::testing::TempFolderTest {
protected:
    static Lines ReadLines(const std::string& path, const std::string& encoding = "UTF-8") {
        LineReader reader(path, encoding);
        Lines lines;
        std::string line;
        while (reader.Next(line)) lines.push_back(line);
        return lines;
    }
};

TEST_F(TextFileTest, LineBreaks) {
    struct Case {
        const char* what;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"empty", "", {}},
        {"no final break", "A\nB", {"A", "B"}},
        {"final break adds no line", "A\nB\n", {"A", "B"}},
        {"CR LF", "A\r\nB\r\n", {"A", "B"}},
        {"CR only", "A\rB\r", {"A", "B"}},
        {"mixed", "A\r\n\rB\n\nC", {"A", "", "B", "", "C"}},
        {"one break", "\n", {""}},
        {"CR then LF", "\r\n\r\n", {"", ""}},
        {"UTF-8 mark", "\xEF\xBB\xBF" "A\nB", {"A", "B"}},
        {"UTF-16LE mark", std::string("\xFF\xFE" "A\0\n\0B\0", 8), {"A", "B"}},
        {"UTF-16BE mark", std::string("\xFE\xFF\0A\0\r\0\n\0B", 10), {"A", "B"}},
    };
    for (const Case& c : cases) {
        std::string path = Write("in.nc", c.bytes);
        EXPECT_EQ(ReadLines(path), c.lines) << c.what;
        EXPECT_EQ(ScanProgramShape(path, "UTF-8").lines, static_cast<long>(c.lines.size())) << c.what;
    }
}

TEST_F(TextFileTest, LongLinesAcrossReadChunks) {
    std::string big(700000, 'X');
    std::string path = Write("big.nc", big + "\r\n" + big + "\r");
    EXPECT_EQ(ReadLines(path), (Lines{big, big}));
}

TEST_F(TextFileTest, BadBytesNameTheLine) {
    struct Case {
        std::string bytes, encoding;
        long line;
    } cases[] = {
        {"A\nB\n\xFF\n", "UTF-8", 3},
        {"A\r\nB\xC3", "UTF-8", 2},        // ends inside a character
        {"A\nB\0C\n", "UTF-8", 2},         // NUL
        {"A\n\x82\n", "CP932", 2},          // a lead byte without its trail byte
    };
    cases[2].bytes = std::string("A\nB\0C\n", 6);
    for (const Case& c : cases) {
        std::string path = Write("bad.nc", c.bytes);
        try {
            ScanProgramShape(path, c.encoding);
            ADD_FAILURE() << "no error";
        } catch (const DecodeError& error) {
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.File(), path);
        }
    }
}

// The count pass gives the lines and the last line with content, and the
// NUL error at its line, across line breaks of every kind and across the
// reader's chunks.
TEST_F(TextFileTest, CountPassGivesTheProgramsShape) {
    const std::string big(700000, 'X');
    const struct {
        std::string bytes;
        const char* shape;
    } cases[] = {
        {"", "0 0"},
        {"A\nB", "2 2"},
        {"A\r\n\rB\n\nC \t\n \n", "6 5"},
        {"\r\n\r\n", "2 0"},
        {"G01(\xE5\x8A\xA0\xE5\xB7\xA5)\r\n%\r\n", "2 2"},
        {big + "\r\n" + big + "\r", "2 2"},
        {big + std::string("\r\0B", 3), "error at 2"},
        {std::string("A\nB\0C\n", 6), "error at 2"},
    };
    for (const auto& c : cases) {
        const std::string path = Write("in.nc", c.bytes);
        std::string shape;
        try {
            const ProgramShape counted = ScanProgramShape(path, "UTF-8");
            shape = std::to_string(counted.lines) + " " + std::to_string(counted.lastContentLine);
        } catch (const DecodeError& error) {
            shape = "error at " + std::to_string(error.Line());
        }
        EXPECT_EQ(shape, c.shape) << c.bytes.substr(0, 40);
    }
}

TEST_F(TextFileTest, MissingFileAndFolderAreInputErrors) {
    EXPECT_THROW(LineReader((dir_ / "none.nc").string(), "UTF-8"), InputFileError);
    EXPECT_THROW(LineReader(dir_.string(), "UTF-8"), InputFileError);
    EXPECT_THROW(LineReader("", "UTF-8"), InputFileError);
}

TEST_F(TextFileTest, Cp932DecodesAndEncodesBack) {
    std::string cp932 = "G01(\x89\xC1\x8D\x48)\n";  // (加工)
    std::string path = Write("jp.nc", cp932);
    Lines lines = ReadLines(path, "CP932");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "G01(加工)");
    std::string out = (dir_ / "jp.MIN").string();
    {
        OutputFile file(out, "CP932");
        file.AddLine(lines[0]);
        file.Commit();
    }
    EXPECT_EQ(Read(out), "G01(\x89\xC1\x8D\x48)\r\n");
}

TEST_F(TextFileTest, OutputIsWrittenOnlyOnCommit) {
    std::string out = Write("keep.MIN", "old");
    {
        OutputFile file(out, "UTF-8");
        file.AddLine("NEW");
        EXPECT_EQ(Read(out), "old");
    }  // never committed
    EXPECT_EQ(Read(out), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    {
        OutputFile file(out, "UTF-8");
        file.AddLine("DROPPED");
        file.Clear();
        file.AddLine("A");
        file.AddLine("");
        file.Commit();
    }
    EXPECT_EQ(Read(out), "A\r\n\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(TextFileTest, UnencodableCharacterIsAnEncodeError) {
    OutputFile file((dir_ / "x.MIN").string(), "ISO-8859-1");
    EXPECT_THROW(file.AddLine("G01(加工)"), EncodeError);
    file.AddLine("G01(é)");
}

}  // namespace
}  // namespace mirelto
