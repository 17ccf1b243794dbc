#include "run/ProgramBlocks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "TempFolderTest.h"
#include "run/ConvertFile.h"
#include "util/Errors.h"

namespace mirelto {
namespace {

class ProgramBlocksTest : public testing::TempFolderTest {
protected:
    // The program converted with a review that keeps its findings whole
    // (the output written), and reviewed again as the window reviews it.
    struct Reviews {
        std::unique_ptr<Review> whole, lines;
        std::string inputEncoding, outputEncoding;
    };
    Reviews Review(const std::string& input) {
        const std::string output = (dir_ / "P.MIN").string();
        Reviews r;
        r.whole = std::make_unique<mirelto::Review>(input, output);
        r.lines = std::make_unique<mirelto::Review>(input, output);
        BlockInterpreter interpreter;
        NoProgress progress;
        const EncodingOptions encodings{"auto", "", "CP1252"};  // as the window reads
        EXPECT_EQ(ConvertFile(input, output, interpreter, progress, encodings, r.whole.get()), ConvertOutcome::Completed)
            << input;
        r.lines->ReadLinesBack();
        const std::atomic<bool> cancelled{false};
        ReviewFile(input, *r.lines, encodings, {}, cancelled);
        r.inputEncoding = r.whole->Encoding().name;
        r.outputEncoding = OutputEncodingFor(r.whole->Encoding(), encodings);
        return r;
    }
    static Review::ReadBack ReadBack(const Reviews& r) {
        return [&r] { return std::make_unique<ReadBackBlocks>(*r.lines, r.inputEncoding, r.outputEncoding); };
    }
};

// A program that touches every verdict, with more blocks than lie between
// two states of the models kept, a first "%" after a few lines and a second
// in the middle.
std::string Varied() {
    std::string text = "G00X5.Y5.\n%\nO1000(VARIED)\nG90G54G00X10.Y20.\nT1M06\nG43H01Z50.\n";
    for (int i = 0; i < 1500; ++i) {
        const std::string n = std::to_string(i % 97);
        text += "G01X" + n + ".Y-" + n + ".F300\n";
        text += "G02X" + std::to_string(i % 13) + ".Y4.I3.J" + n + ".\n";  // a radius that does not fit
        if (i % 50 == 0) text += "G91G28Z0.\nG90\n";
        if (i % 120 == 0) text += "G81X1.Y1.Z-5.R2.F50\nX3.\nG80\n";
        if (i % 333 == 0) text += "M98P2000\nG53G00Z0.\n(SAFE)\n\n";
        if (i == 700) text += "%\n";
    }
    return text + "M30\n%\n";
}

// The report read back from the two files is, to the byte, the report of a
// review that kept every finding; so is each finding read back alone.
TEST_F(ProgramBlocksTest, FindingsReadBackAreTheFindingsKept) {
    std::vector<std::string> programs{Write("VARIED.NC", Varied())};
    for (const auto& entry : std::filesystem::directory_iterator(MIRELTO_CORPUS))
        if (entry.path().extension() != ".tsv" && entry.file_size() < 400'000) programs.push_back(entry.path().string());
    long findings = 0;
    for (const std::string& input : programs) {
        SCOPED_TRACE(input);
        const Reviews r = Review(input);
        ASSERT_TRUE(r.lines->Motion().KeepsLinesOnly());
        EXPECT_EQ(r.lines->Text(ReadBack(r)), r.whole->Text());
        EXPECT_EQ(r.lines->Json(ReadBack(r)), r.whole->Json());

        const std::vector<MotionFinding> kept = r.whole->Motion().Findings();
        std::map<long, const MotionFinding*> byLine;
        for (const MotionFinding& f : kept) byLine[f.line] = &f;
        const IndexedLines inputLines(input, r.inputEncoding), outputLines(r.lines->OutputPath(), r.outputEncoding);
        IndexedBlocks blocks(inputLines, outputLines, r.lines->OutputEnds());
        const std::deque<FoundLine>& found = r.lines->Motion().FoundLines();
        ASSERT_EQ(found.size(), kept.size());
        // Every finding of a short program, and a spread of a long one's.
        const size_t step = found.size() / 200 + 1;
        for (size_t i = 0; i < found.size(); i += step) {
            int told = 0;
            const long failed = r.lines->Motion().FindAgain(found[i].line, found[i].line, blocks, [&](const MotionFinding& f) {
                ++told;
                ASSERT_EQ(byLine.count(f.line), 1u);
                EXPECT_EQ(f.verdict, byLine[f.line]->verdict);
                EXPECT_EQ(f.Text(), byLine[f.line]->Text());
                EXPECT_EQ(f.Why(), byLine[f.line]->Why());
            });
            EXPECT_EQ(failed, 0);
            EXPECT_EQ(told, 1) << found[i].line;
        }
        findings += static_cast<long>(kept.size());
    }
    EXPECT_GT(findings, 1000);
}

// Files changed since the review are said to be, at the line, rather than
// shown as what the review found: cut short, or a line to check edited in a
// way that leaves its verdict alike.
TEST_F(ProgramBlocksTest, FilesChangedSinceTheReviewAreSaidToBe) {
    const struct {
        const char* what;
        const char* file;  // "NC" or "MIN"
        const char *from, *to;
    } changes[] = {
        {"the output cut short before the unsafe block", "MIN", "G53G00Z0.(LIFT)\r\nM30\r\n", ""},
        {"the unsafe line's comment made longer", "NC", "(LIFT)", "(EDITED BY HAND)"},
        {"the unsafe line's comment changed, its length kept", "NC", "(LIFT)", "(LAFT)"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const std::string input = Write("P.NC", "%\nG90G54G00X10.Y20.\nG43H01Z50.\nG01Z-2.F100\nG53G00Z0.(LIFT)\nM30\n%\n");
        const Reviews r = Review(input);
        ASSERT_EQ(r.lines->Motion().FoundLines().size(), 1u);
        const FoundLine unsafe = r.lines->Motion().FoundLines()[0];
        ASSERT_EQ(unsafe.line, 5);
        ASSERT_FALSE(r.lines->Entries().empty());  // G53 in the FANUC program
        const std::string path = std::string(c.file) == "NC" ? input : r.lines->OutputPath();
        std::string bytes = Read(path);
        ASSERT_NE(bytes.find(c.from), std::string::npos);
        bytes.replace(bytes.find(c.from), std::string_view(c.from).size(), c.to);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

        try {
            r.lines->Text(ReadBack(r));
            ADD_FAILURE() << "a changed file was reported";
        } catch (const InputFileError& error) {
            EXPECT_EQ(error.Id(), Msg::ReviewedFilesChanged);
            EXPECT_EQ(error.File(), input);
            EXPECT_EQ(error.Line(), 5);
        }
        const IndexedLines inputLines(input, r.inputEncoding), outputLines(r.lines->OutputPath(), r.outputEncoding);
        IndexedBlocks blocks(inputLines, outputLines, r.lines->OutputEnds());
        EXPECT_EQ(r.lines->Motion().FindAgain(5, 5, blocks, [](const MotionFinding&) { FAIL(); }), 5);
    }
}

}  // namespace
}  // namespace mirelto
