// --plot end to end: where the picture goes and what the command line
// refuses.
#include <gtest/gtest.h>

#include "OneProgramTest.h"

namespace {

namespace fs = std::filesystem;

using mirelto::testing::CliRun;
using mirelto::testing::ReadFile;
using mirelto::testing::WriteFile;

constexpr const char* kProgram = "G90G54G00X10.\nG01Z-1.F100.\nG53G00Z-50.\n";

class PlotTest : public mirelto::testing::OneProgramTest {
protected:
    PlotTest() : OneProgramTest("plot", kProgram) {}
};

bool IsPlot(const std::string& text) {
    return text.starts_with("<?xml") && text.find("<svg") != std::string::npos &&
           text.find("<title>line 3</title>") != std::string::npos;
}

// The output's name with ".svg", beside the output (under --output-dir in a
// library run), or the file asked for, or standard output.
TEST_F(PlotTest, WhereThePictureGoes) {
    CliRun single = Cli({"-q", "--plot", input_.string()});
    EXPECT_EQ(single.exitCode, 0) << single.err;
    EXPECT_TRUE(IsPlot(ReadFile(dir_ / "P.svg")));

    // The plot's name replaces the output's extension instead of adding to it: Q.txt gives Q.svg,
    // as P.MIN gave P.svg above.
    CliRun renamed = Cli({"-q", "-o", (dir_ / "Q.txt").string(), "--plot", input_.string()});
    EXPECT_EQ(renamed.exitCode, 0) << renamed.err;
    EXPECT_TRUE(IsPlot(ReadFile(dir_ / "Q.svg")));

    CliRun streamed = Cli({"-q", "--plot=-", input_.string()});
    EXPECT_EQ(streamed.exitCode, 0) << streamed.err;
    EXPECT_TRUE(IsPlot(streamed.out)) << streamed.out;

    fs::create_directories(dir_ / "lib" / "sub");
    WriteFile(dir_ / "lib" / "sub" / "A.nc", kProgram);
    CliRun library = Cli({"-q", "-r", "--output-dir", (dir_ / "out").string(), "--plot", (dir_ / "lib").string()});
    EXPECT_EQ(library.exitCode, 0) << library.err;
    EXPECT_TRUE(IsPlot(ReadFile(dir_ / "out" / "sub" / "A.svg")));
}

TEST_F(PlotTest, UsageErrors) {
    const std::string other = (dir_ / "Q.NC").string();
    WriteFile(other, kProgram);
    // In the last row the clash comes from a derived name: the output P.svg with its extension
    // replaced is P.svg again. In the second row the output has no file name to derive one from.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--plot=-", "-o", "-", input_.string()}, "goes to standard output: give the plot a file (--plot=FILE)"},
        {{"--plot", "-o", "-", input_.string()}, "goes to standard output: give the plot a file (--plot=FILE)"},
        {{"--plot=f.svg", input_.string(), other}, "one plot file holds the plot of one program"},
        {{"--plot=-", "--moves=-", input_.string()}, "the moves and the plot cannot both go to standard output"},
        {{"--plot=" + input_.string(), input_.string()}, "the plot would replace a program or an output of this run"},
        {{"--plot", "-o", "P.svg", input_.string()}, "the plot would replace a program or an output of this run"},
    };
    for (const auto& c : cases) {
        CliRun run = Cli(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args[0] << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // This matters most for the row that names the input itself as the plot file.
        EXPECT_EQ(ReadFile(input_), kProgram);
        EXPECT_FALSE(fs::exists(dir_ / "P.MIN")) << c.args[0];
        EXPECT_FALSE(fs::exists(dir_ / "f.svg")) << c.args[0];
    }
}

}  // namespace
