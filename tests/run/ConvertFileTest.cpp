// The pass from file to file: what one pass leaves behind for the next, the
// last line's comment check, and the kept modal state.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "PassHarness.h"
#include "review/Review.h"
#include "run/ConvertFile.h"
#include "TempFolderTest.h"
#include "io/EncodingDetection.h"
#include "util/Errors.h"

namespace mirelto {
namespace {

namespace fs = std::filesystem;

class ConvertFileTest : public mirelto::testing::TempFolderTest {
protected:
    mirelto::NoProgress progress_;
};

// Program B's cycle line gives its return level; a pass that kept program
// A's state would write A's Z123.
constexpr const char* kProgramB = "G98G81Z-10.R2.F100.\nX10.\nG80\n";

TEST_F(ConvertFileTest, APassAfterAFailedPassGivesTheBytesOfAFreshPass) {
    const std::string fresh = ConvertBytes(kProgramB, "B.NC");
    ASSERT_NE(fresh.find("M53G71Z-10.000"), std::string::npos) << fresh;
    const struct {
        const char* what;
        const char* programA;
    } failures[] = {
        {"unreadable number", "G90G00Z123.\nG.X1.\n"},
        {"comment syntax", "G90G00Z123.(A)\nX1)\nX2.\n"},
        {"tool number out of range", "G90G00Z123.\nT99999999999\n"},
    };
    for (const auto& failure : failures) {
        BlockInterpreter interpreter;  // one interpreter for both passes, as the window keeps it
        EXPECT_THROW(ConvertFile(Write("A.NC", failure.programA), (dir_ / "A.MIN").string(), interpreter, progress_),
                     ConversionError)
            << failure.what;
        ConvertFile(Write("B.NC", kProgramB), (dir_ / "B.MIN").string(), interpreter, progress_);
        EXPECT_EQ(Read((dir_ / "B.MIN").string()), fresh) << failure.what;
    }
}

// A program saved over while it is converted: by a rename (as editors save),
// the conversion reads the program it opened, whole; written to in place,
// it makes no output and says the program changed.
TEST_F(ConvertFileTest, AProgramSavedOverWhileConvertedIsReadWholeOrRefused) {
    std::string program;
    for (int n = 1; n <= 1000; ++n) program += "G01X" + std::to_string(n) + ".\n";
    program += "M30\n";
    // Saves the program over once its encoding is chosen (before its lines
    // are counted), or at the first line the pass shows.
    class SaveOver : public PassProgress {
    public:
        SaveOver(std::function<void()> save, bool atFirstLine) : save_(std::move(save)), atFirstLine_(atFirstLine) {}
        bool Cancelled() override { return false; }
        void ShowEncoding(const InputEncoding&) override {
            if (!atFirstLine_) save_();
        }
        void ShowProgress(long index, long) override {
            if (atFirstLine_ && index == 0) save_();
        }

    private:
        std::function<void()> save_;
        bool atFirstLine_;
    };
    const std::string input = Write("P.NC", program), output = (dir_ / "P.MIN").string();
    SaveOver byRename(
        [&] {
            Write("NEW.NC", "G00X9.\n");
            fs::rename(dir_ / "NEW.NC", input);
        },
        false);
    BlockInterpreter interpreter;
    ASSERT_EQ(ConvertFile(input, output, interpreter, byRename), ConvertOutcome::Completed);
    const std::string converted = Read(output);
    EXPECT_NE(converted.find("G01X1000.\r\nM30\r\n"), std::string::npos) << converted.substr(converted.size() - 40);

    Write("P.NC", program);
    Write("P.MIN", "earlier output");
    SaveOver inPlace([&] { std::ofstream(input, std::ios::app) << "G00X9.\n"; }, true);
    try {
        ConvertFile(input, output, interpreter, inPlace);
        ADD_FAILURE() << "converted a program that changed while it was read";
    } catch (const InputFileError& error) {
        EXPECT_EQ(error.Id(), Msg::ProgramChanged);
        EXPECT_EQ(error.File(), input);
    }
    EXPECT_EQ(Read(output), "earlier output");
}

TEST_F(ConvertFileTest, CommentSyntaxErrorOnTheLastLineWritesNothing) {
    const struct {
        const char* program;
        long line;  // 0: converts
    } cases[] = {
        {"X0\nX1)\n", 2},
        {"X0\nX1)", 2},
        {"X1)\n", 1},
        {"%\nX0\nX1)\n", 3},
        {"X0\nX1)\n\n", 2},   // the blank line after it finds it, as any line would
        {"X0\nX1(OPEN\n", 0},  // an open comment at the end is no syntax error
        {"X0\n(A)X1.\n", 0},
    };
    for (const auto& c : cases) {
        const std::string out = (dir_ / "P.MIN").string();
        Write("P.MIN", "earlier output");
        BlockInterpreter interpreter;
        try {
            ConvertFile(Write("P.NC", c.program), out, interpreter, progress_);
            EXPECT_EQ(c.line, 0) << c.program;
        } catch (const CommentSyntaxError& error) {
            EXPECT_EQ(error.Line(), c.line) << c.program;
            EXPECT_EQ(error.File(), (dir_ / "P.NC").string());
            EXPECT_EQ(Read(out), "earlier output") << c.program;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2) << c.program;
    }
    EXPECT_THROW(ConvertBytes("X0\nX1)\n", "P.NC"), CommentSyntaxError);
}

// G91 on line 1, a reference return on line `returnLine`: under the kept G91
// the return writes the raise and restores G91, under the seed's G90 it
// writes the block's Z0. first and restores G90.
std::string ReturnAfter(int returnLine) {
    std::string program = "G91\n";
    for (int n = 2; n < returnLine; ++n) program += "X1.\n";
    return program + "G28Z0.\n";
}

TEST_F(ConvertFileTest, KeptModalStateSurvivesWhereTheReseedForgets) {
    const PassOptions keep{true};
    for (int returnLine : {101, 102, 500, 9000}) {
        const std::string kept = ConvertBytes(ReturnAfter(returnLine), "P.NC", {}, keep);
        EXPECT_TRUE(kept.ends_with("X1.\r\nG91Z1000.\r\nG91\r\n")) << returnLine << kept.substr(kept.size() - 30);
        const std::string reseeded = ConvertBytes(ReturnAfter(returnLine), "P.NC");
        EXPECT_EQ(reseeded == kept, returnLine < 102) << returnLine;
    }
}

TEST_F(ConvertFileTest, KeptModalStateHoldsABoundedHistory) {
    BlockInterpreter nc;
    testing::VectorSink sink;
    ConversionPass pass(nc, sink, 0);
    pass.KeepModalState(true);
    testing::Feed(pass, "G91T5M6", 1);
    int most = 0;
    for (long n = 2; n <= 20000; ++n) {
        testing::Feed(pass, "X1.", n);
        most = std::max(most, nc.BlockCount());
    }
    EXPECT_LE(most, ConversionPass::kForgetAbove + 1);
    EXPECT_EQ(nc.GetActiveTool(0), 5);
    EXPECT_DOUBLE_EQ(nc.GetAbsoluteX(0), 19999.0);
}

// Each input line is aligned with the output lines it produced: none, one,
// or the rule lines before its own.
TEST_F(ConvertFileTest, ReviewAlignsInputLinesWithTheirOutput) {
    BlockInterpreter interpreter;
    Review review("P.NC", "P.MIN");
    ConvertFile(Write("P.NC", "O1\n%\nG90G54X0.\nG91G28Z0.\nX1.\n%\n"), (dir_ / "P.MIN").string(), interpreter,
                progress_, {}, &review);
    // O1 is dropped by the first %, G54 adds G15H1, the return adds two
    // lines after its block's, the last % writes nothing.
    std::vector<long> ends;
    for (size_t i = 0; i < review.OutputEnds().size(); ++i) ends.push_back(review.OutputEnds()[i]);
    EXPECT_EQ(ends, (std::vector<long>{0, 0, 2, 4, 5, 5}));
    EXPECT_EQ(Read((dir_ / "P.MIN").string()), "G15H1\r\nG90X0.\r\nG91Z1000.\r\nG90\r\nX1.\r\n");
}

// The review's motion check runs beside the pass.  Once the pass gives up,
// it tells its observer (a plot, which the callers free before the review)
// nothing more, however far behind the pass it was.
TEST_F(ConvertFileTest, AFailedPassTellsTheReviewsObserverNothingAfterwards) {
    class LaggingObserver : public MotionObserver {
    public:
        void Moved(Dialect, const motion::Move&) override {
            if (gone) ++toldAfterwards;
            if (first) {
                first = false;
                std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the check falls behind
            }
        }
        void Judged(long, MotionVerdict) override {
            if (gone) ++toldAfterwards;
        }
        void Restarted() override {}
        std::atomic<bool> gone{false};
        std::atomic<long> toldAfterwards{0};

    private:
        bool first = true;
    } observer;
    std::string program;
    for (int i = 0; i < 6000; ++i) program += "G01X1.\n";
    program += "G.X1.\n";  // an unreadable number: the pass fails here
    const std::string input = Write("P.NC", program);
    {
        Review review(input, (dir_ / "P.MIN").string());
        review.WatchMotion(&observer);
        BlockInterpreter interpreter;
        EXPECT_THROW(ConvertFile(input, (dir_ / "P.MIN").string(), interpreter, progress_, {}, &review),
                     ConversionError);
        observer.gone = true;
    }
    EXPECT_EQ(observer.toldAfterwards.load(), 0);
}

}  // namespace
}  // namespace mirelto
