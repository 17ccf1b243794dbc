#include "library/ProgramFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TestFolder.h"
#include "util/Errors.h"

namespace mirelto {
namespace {

namespace fs = std::filesystem;

class ProgramFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = mirelto::testing::FreshTestFolder("programs");
        fs::create_directories(root_ / "lib");
    }
    void TearDown() override { fs::remove_all(root_); }

    void Put(const std::string& relative, const std::string& bytes) {
        fs::path path = root_ / "lib" / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The chosen inputs, relative to the library, in the order found.
    std::vector<std::string> Chosen(const ProgramChoice& choice) {
        std::vector<std::string> names;
        for (const LibraryFile& file : FindLibraryFiles({(root_ / "lib").string()}, choice, ""))
            names.push_back(fs::path(file.input).lexically_relative(root_ / "lib").string());
        return names;
    }

    fs::path root_;
};

// Which files of a library are programs, with the usual choice and with
// globs in its place.
TEST_F(ProgramFilesTest, Choice) {
    const std::pair<const char*, std::string> files[] = {
        {"A.NC", "X1.\n"},          {"b.nc", ""},        {"C.Tap", "X"},       {"D.ncd", "X"},
        {"E.CNC", "X"},             {"F.txt", "notes"},  {"G.MIN", "G15H1\n"}, {"h.min", "X"},
        {"drawing.dxf", "0\n"},     {"O0061", "%\nO0061(PART)\n"},  {"O1200", "\n \t\n  O1200\n"},
        {"N10", "N10G90G54\n"},     {"BOM", "\xEF\xBB\xBF%\n"},     {"README", "hello\n"},
        {"OX", "OX1\n"},            {"EMPTY", ""},       {"PCT", "%%\n"},      {"sub/deep/P.nc", "X"},
        {"O0003", "%O0003( 300-11 MILL FIXTURE)\n"},
        {"sub/NOTES", "see O1000\n"}, {".hidden/Q.nc", "X"}, {".R.nc", "X"},  {"sub/.P.MIN.mirelto-AbC123", "X"},
        // A text file is a program when it begins like one; the report of an
        // earlier run does not.
        {"review.txt", "Review of P.NC -> P.MIN\nEncoding: UTF-8, detected\n"},
        {"J.TXT", "\n%\nO1\n"},              {"K.txt", "\xEF\xBB\xBF(DR)\n\nT40\n"},
        {"L.txt", "% O5000(FLY)\n"},          {"lower.txt", "o0001\n"},  {"M.txt", "(unclosed\nG0\n"},
        {"U16.txt", std::string("%\0\n\0O\0" "1\0\n\0", 10)},  {"U16BE", std::string("\0O\0" "1\0\n", 6)},
        {"TITLE", "  (PART 7)  \n"},      {"G49.txt", "G49\n"},  {"F1", "F 1\n"},
    };
    for (const auto& [name, bytes] : files) Put(name, bytes);

    struct Case {
        std::vector<std::string> globs;
        std::vector<std::string> chosen;
        std::string encoding = "UTF-8";
    } cases[] = {
        {{},
         {"A.NC", "BOM", "C.Tap", "D.ncd", "E.CNC", "G49.txt", "J.TXT", "K.txt", "L.txt", "N10", "O0003", "O0061",
          "O1200", "TITLE", "b.nc", "lower.txt", "sub/deep/P.nc"}},
        // The detection reads UTF-16 without a byte-order mark as well.
        {{},
         {"A.NC", "BOM", "C.Tap", "D.ncd", "E.CNC", "G49.txt", "J.TXT", "K.txt", "L.txt", "N10", "O0003", "O0061",
          "O1200", "TITLE", "U16.txt", "U16BE", "b.nc", "lower.txt", "sub/deep/P.nc"},
         "auto"},
        {{"*.dxf", "*.MIN", "O*"}, {"O0003", "O0061", "O1200", "OX", "drawing.dxf"}},
        {{"sub/*"}, {"sub/NOTES"}},
        {{"*"},
         {"A.NC",   "BOM",   "C.Tap",   "D.ncd",   "E.CNC", "EMPTY", "F.txt",       "F1",        "G49.txt",
          "J.TXT",  "K.txt", "L.txt",   "M.txt",   "N10",   "O0003", "O0061",       "O1200",     "OX",
          "PCT",    "README", "TITLE",  "U16.txt", "U16BE", "b.nc",  "drawing.dxf", "lower.txt", "review.txt",
          "sub/NOTES", "sub/deep/P.nc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Chosen({c.globs, c.encoding}), c.chosen) << ::testing::PrintToString(c.globs) << " " << c.encoding;
}

// Outputs beside their inputs or under an output folder, in the same
// relative places; two inputs that would share one output are marked.
TEST_F(ProgramFilesTest, OutputPlaces) {
    Put("P.NC", "X");
    Put("P.tap", "X");
    Put("a/b/Q.nc", "X");
    const std::string lib = (root_ / "lib").string(), out = (root_ / "out").string();
    struct Case {
        std::string outputDir;
        std::vector<std::string> outputs;
    } cases[] = {
        {"", {lib + "/P.MIN", lib + "/P.MIN", lib + "/a/b/Q.MIN"}},
        {out, {out + "/P.MIN", out + "/P.MIN", out + "/a/b/Q.MIN"}},
    };
    for (const Case& c : cases) {
        std::vector<LibraryFile> files = FindLibraryFiles({lib}, {}, c.outputDir);
        ASSERT_EQ(files.size(), 3u);
        for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(files[i].output, c.outputs[i]) << files[i].input;
        EXPECT_EQ(files[0].sameOutputAs, "");
        EXPECT_EQ(files[1].sameOutputAs, files[0].input);
        EXPECT_EQ(files[2].sameOutputAs, "");
    }
    // A file named on its own is taken as it is.
    std::vector<LibraryFile> single = FindLibraryFiles({lib + "/a/b/Q.nc"}, {}, out);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].output, out + "/Q.MIN");
    // A file named twice, by itself and by its folder, is converted once.
    EXPECT_EQ(FindLibraryFiles({lib + "/a/b/Q.nc", lib + "/a", lib + "/a/b/./Q.nc"}, {}, out).size(), 1u);
    EXPECT_THROW(FindLibraryFiles({lib + "/missing"}, {}, ""), InputFileError);
}

}  // namespace
}  // namespace mirelto
