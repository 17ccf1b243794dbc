#include "review/ReviewedFiles.h"

#include <gtest/gtest.h>

#include "TempFolderTest.h"
#include "run/ConvertFile.h"

namespace mirelto {
namespace {

class ReviewedFilesTest : public testing::TempFolderTest {};

// The blocks read back are each input line with the lines it gave: the
// leader before the first "%" left out, the lines the rules added before
// the block's own, the "%" lines that gave nothing.
TEST_F(ReviewedFilesTest, GivesEachInputLineWithItsOutputLines) {
    const std::string input = Write("P.NC", "G00X99.\n%\nG90G54G00X10.\nG91G28Z0.\nM30\n%\n");
    const std::string output = (dir_ / "P.MIN").string();
    Review review(input, output);
    BlockInterpreter interpreter;
    NoProgress progress;
    ASSERT_EQ(ConvertFile(input, output, interpreter, progress, {}, &review), ConvertOutcome::Completed);

    std::atomic<long> read{0};
    ReviewedFiles files(review, "UTF-8", "UTF-8", &read);
    std::vector<std::string> blocks;
    for (ConvertedBlock block; files.Next(block);) {
        std::string text = std::to_string(block.line) + ":" + block.input + " ->";
        for (const std::string& line : block.output) text += " " + line;
        blocks.push_back(text);
    }
    EXPECT_EQ(blocks, (std::vector<std::string>{"3:G90G54G00X10. -> G15H1 G90G00X10.",
                                                 "4:G91G28Z0. -> G91Z1000. G90", "5:M30 -> M30", "6:% ->"}));
    EXPECT_EQ(read.load(), 6);
}

}  // namespace
}  // namespace mirelto
