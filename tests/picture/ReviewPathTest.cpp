#include "picture/ReviewPath.h"

#include <gtest/gtest.h>

#include "TempFolderTest.h"
#include "run/ConvertFile.h"

namespace mirelto {
namespace {

class ReviewPathTest : public testing::TempFolderTest {};

bool SameVertices(const std::vector<PathVertex>& a, const std::vector<PathVertex>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PathVertex& x, const PathVertex& y) {
        return x.x == y.x && x.y == y.y && x.z == y.z && x.look == y.look;
    });
}

bool SameCentres(const std::vector<ArcCentre>& a, const std::vector<ArcCentre>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ArcCentre& x, const ArcCentre& y) {
        return x.first == y.first && x.second == y.second;
    });
}

// The path read back from the two files is the one the conversion's own
// motion check drew: the lines before the first "%" left out, added lines
// held against their input line, an unsafe G53 coloured.
TEST_F(ReviewPathTest, ThePathFromTheFilesIsThePassOwn) {
    const std::string input = Write("P.NC",
                                    "G00X99.Y99.\n%\nO1000\nG90G54G00X10.Y20.\nG43H01Z50.\nG01Z-1.F100\n"
                                    "G02X20.Y30.R10.\nG91G28Z0.\nG90G00X10.Y10.\nG01Z-2.\nG53G00Z-50.\nM30\n%\n");
    const std::string output = (dir_ / "P.MIN").string();
    Review review(input, output);
    PathScene direct;
    review.WatchMotion(&direct);
    BlockInterpreter interpreter;
    NoProgress progress;
    ASSERT_EQ(ConvertFile(input, output, interpreter, progress, {}, &review), ConvertOutcome::Completed);
    direct.Finish();

    std::atomic<bool> cancelled{false};
    std::atomic<long> read{0};
    const std::unique_ptr<PathScene> rebuilt = BuildReviewPath(review, "UTF-8", "UTF-8", cancelled, &read);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(read.load(), 13);
    for (Dialect dialect : {Dialect::Fanuc, Dialect::Osp}) {
        EXPECT_GT(rebuilt->Vertices(dialect).size(), 5u);
        EXPECT_TRUE(SameVertices(rebuilt->Vertices(dialect), direct.Vertices(dialect)));
        EXPECT_EQ(rebuilt->ArcCentres(dialect).size(), 1u);
        EXPECT_TRUE(SameCentres(rebuilt->ArcCentres(dialect), direct.ArcCentres(dialect)));
    }
    ASSERT_EQ(rebuilt->BlockCount(), direct.BlockCount());
    EXPECT_EQ(rebuilt->BlockLine(0), 3);
    const VertexRange g53 = rebuilt->LineVertices(Dialect::Osp, 11);
    ASSERT_FALSE(g53.Empty());
    EXPECT_EQ(rebuilt->Vertices(Dialect::Osp)[g53.end - 1].Verdict(), MotionVerdict::Unsafe);
}

TEST_F(ReviewPathTest, ACancelledBuildGivesNothing) {
    const std::string input = Write("P.NC", "G90G54G00X10.Y20.\nG01Z-1.F100\n");
    const std::string output = (dir_ / "P.MIN").string();
    Review review(input, output);
    BlockInterpreter interpreter;
    NoProgress progress;
    ConvertFile(input, output, interpreter, progress, {}, &review);
    std::atomic<bool> cancelled{true};
    EXPECT_EQ(BuildReviewPath(review, "UTF-8", "UTF-8", cancelled), nullptr);
}

}  // namespace
}  // namespace mirelto
