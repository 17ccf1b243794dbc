// What a run may touch, round two: the side files it writes, the backups it
// is about to make, an existing output known by what it is, a program that
// begins like a report, closed standard streams and a file size limit.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace mirelto::testing;

constexpr const char* kProgram = "G90G54G00X1.\nG43H01Z5.\nM30\n";
constexpr const char* kEdited = "G15H1\nEDITED BY HAND\n";

class NothingLostRoundTwoTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = FreshTestFolder("nothing-lost-2");
        WriteFile(root_ / "a.nc", kProgram);
    }
    void TearDown() override { fs::remove_all(root_); }

    // mirelto-cli run by the shell after `setup` ("ulimit -f 8", "exec <&-").
    CliRun RunShell(const std::string& setup, const std::vector<std::string>& args) {
        std::string command = "cd " + Quote(root_.string()) + " && " + setup + " && " + Quote(MIRELTO_CLI);
        for (const std::string& arg : args) command += " " + Quote(arg);
        const fs::path err = root_.string() + ".stderr";
        command = "(" + command + ") 2>" + Quote(err.string()) + " >/dev/null";
        const int status = std::system(command.c_str());
        CliRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", ReadFile(err)};
        fs::remove(err);
        return run;
    }
    // Names in the folder that hold a temporary of ours.
    std::vector<std::string> Temporaries() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(root_))
            if (entry.path().filename().string().find(".mirelto-") != std::string::npos)
                found.push_back(entry.path().filename().string());
        return found;
    }

    fs::path root_;
};

// The names the backups of an existing output will take, a hard link to an
// existing output, and a program that begins like a report are files of the
// run: naming one as a report, summary, moves file or plot is a usage error
// before anything is converted.
TEST_F(NothingLostRoundTwoTest, BackupsLinksAndProgramsAreNeverOwnFiles) {
    const std::string reportLike = "Review of x -> y\nG00X1.\nM30\n";
    const std::string jsonLike = "{\nN10G00X1.\nM30\n";
    const struct {
        std::vector<std::string> args;
        const char* holder;
    } cases[] = {
        {{"-q", "a.nc", "--backup=simple", "--moves=a.MIN~"}, "the backup of the output"},
        {{"-q", "a.nc", "--backup=numbered", "--plot=a.MIN.~1~"}, "the backup of the output"},
        {{"-q", "a.nc", "--backup=simple", "--report=a.MIN~"}, "the backup of the output"},
        {{"-q", "-r", ".", "--backup=existing", "--summary-json", "a.MIN~"}, "the backup of the output"},
        {{"-q", "a.nc", "--backup=numbered", "--report=rep.txt"}, "the output"},  // a hard link to a.MIN
        {{"p.nc", "--report=p.nc"}, "the program"},
        {{"q.nc", "--report=q.nc"}, "the program"},
        {{"-r", ".", "--report=q.nc"}, "the program"},
        {{"-r", ".", "--report=hard.rep"}, "the program"},  // a hard link to a.nc: one file, two paths
    };
    for (const auto& c : cases) {
        WriteFile(root_ / "a.MIN", kEdited);
        WriteFile(root_ / "p.nc", jsonLike);
        WriteFile(root_ / "q.nc", reportLike);
        fs::remove(root_ / "rep.txt");
        fs::create_hard_link(root_ / "a.MIN", root_ / "rep.txt");
        fs::remove(root_ / "hard.rep");
        fs::create_hard_link(root_ / "a.nc", root_ / "hard.rep");
        const std::string what = ::testing::PrintToString(c.args);
        CliRun run = RunCli(root_, c.args);
        EXPECT_EQ(run.exitCode, 2) << what << run.err;
        EXPECT_NE(run.err.find(std::string("would replace a program or an output of this run (") + c.holder),
                  std::string::npos)
            << what << run.err;
        EXPECT_EQ(ReadFile(root_ / "a.MIN"), kEdited) << what;
        EXPECT_EQ(ReadFile(root_ / "p.nc"), jsonLike) << what;
        EXPECT_EQ(ReadFile(root_ / "q.nc"), reportLike) << what;
        EXPECT_EQ(ReadFile(root_ / "a.nc"), kProgram) << what;
        for (const char* backup : {"a.MIN~", "a.MIN.~1~", "p.MIN", "q.MIN"})
            EXPECT_FALSE(fs::exists(root_ / backup)) << what << ": " << backup;
    }
}

// A side file that cannot be written whole leaves what was there: a link
// stays a link, a device is never removed, an existing file keeps its
// bytes, and no temporary is left; past a file size limit the write fails
// as on a full disk instead of killing the run.
TEST_F(NothingLostRoundTwoTest, ASideFileThatCannotBeWrittenLeavesWhatWasThere) {
    std::string longer;
    for (int i = 0; i < 400; ++i) longer += "G01X" + std::to_string(i) + ".Y" + std::to_string(i % 7) + ".F100.\n";
    WriteFile(root_ / "long.nc", longer);
    fs::create_symlink("/dev/full", root_ / "full-link");
    const struct {
        const char* setup;
        std::vector<std::string> args;
        const char* kept;  // the file that must stay as it was
    } cases[] = {
        {"true", {"-q", "a.nc", "--moves=full-link"}, "full-link"},
        {"true", {"-q", "a.nc", "--plot=full-link"}, "full-link"},
        {"ulimit -f 8", {"-q", "long.nc", "--moves=kept.jsonl"}, "kept.jsonl"},
        {"ulimit -f 8", {"-q", "long.nc", "--plot=kept.jsonl"}, "kept.jsonl"},
    };
    for (const auto& c : cases) {
        WriteFile(root_ / "kept.jsonl", "KEEP\n");
        const std::string what = std::string(c.setup) + " " + ::testing::PrintToString(c.args);
        CliRun run = RunShell(c.setup, c.args);
        EXPECT_EQ(run.exitCode, 1) << what << run.err;
        EXPECT_NE(run.err.find("cannot write the"), std::string::npos) << what << run.err;
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(root_ / "full-link"))) << what;
        EXPECT_EQ(ReadFile(root_ / "kept.jsonl"), "KEEP\n") << what;
        EXPECT_TRUE(Temporaries().empty()) << what << ": " << ::testing::PrintToString(Temporaries());
    }
    EXPECT_TRUE(fs::exists("/dev/full"));
}

// A report that cannot be written whole (past a file size limit) is not
// left behind, cut short or empty; the run fails.
TEST_F(NothingLostRoundTwoTest, AReportNotWrittenWholeIsNotLeft) {
    std::string program;
    for (int i = 0; i < 400; ++i) program += "G53G00Z-50.\n";  // a line to check each
    WriteFile(root_ / "big.nc", program);
    for (const char* format : {"--report-format=text", "--report-format=json"}) {
        CliRun run = RunShell("ulimit -f 4", {"-q", "big.nc", "-o", "/dev/null", "--report=r.txt", format});
        EXPECT_EQ(run.exitCode, 1) << format << run.err;
        EXPECT_NE(run.err.find("r.txt: cannot write the report"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(root_ / "r.txt")) << format;
    }
}

// A closed standard input names no program: the output is left alone. A
// closed standard output or error is not the output's descriptor.
TEST_F(NothingLostRoundTwoTest, ClosedStandardStreamsAreNoFiles) {
    WriteFile(root_ / "x.MIN", kEdited);
    CliRun closedInput = RunShell("exec <&-", {"-q", "-", "-o", "x.MIN"});
    EXPECT_EQ(closedInput.exitCode, 1) << closedInput.err;
    EXPECT_NE(closedInput.err.find("standard input is closed"), std::string::npos) << closedInput.err;
    EXPECT_EQ(ReadFile(root_ / "x.MIN"), kEdited);

    CliRun closedOutput = RunShell("exec >&- 2>&-", {"a.nc", "-o", "y.MIN"});
    EXPECT_EQ(closedOutput.exitCode, 0);
    EXPECT_EQ(ReadFile(root_ / "y.MIN").substr(0, 6), "G15H1\r");
}

}  // namespace
