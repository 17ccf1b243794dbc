// --moves end to end: where the moves go, what the command line refuses,
// and a moves file that cannot be written.
#include <gtest/gtest.h>

#include "OneProgramTest.h"

namespace {

namespace fs = std::filesystem;

using mirelto::testing::CliRun;
using mirelto::testing::ReadFile;
using mirelto::testing::WriteFile;

// Runs the command line program on a two-line program and checks the moves it writes as JSON
// lines. The first test takes the moves written beside the output as its reference, then expects
// the same bytes on standard output and from a library run. The other tests tell two kinds of
// failure apart by exit code: 2 for a command line refused before anything is converted, 1 for a
// moves file that fails after the conversion. The fixture's folder is both the working folder and
// the place where the results are looked for.
constexpr const char* kProgram = "G90G00X10.\nG01Z-1.F100.\n";
// Both constants stop before the closing brace, so a record may carry more fields without breaking
// the tests.
constexpr const char* kFirstMove = R"({"program":"FANUC","line":1,"kind":"rapid")";
constexpr const char* kOutputMove = R"({"program":"OSP","line":2,"kind":"feed")";

class MovesTest : public mirelto::testing::OneProgramTest {
protected:
    MovesTest() : OneProgramTest("moves", kProgram) {}
};

TEST_F(MovesTest, BesideEachOutputOrOnStandardOutput) {
    CliRun single = Cli({"-q", "--moves", input_.string()});
    EXPECT_EQ(single.exitCode, 0) << single.err;
    const std::string moves = ReadFile(dir_ / "P.MIN.moves.jsonl");
    // Searching backwards from position 0 can match only at the start, so the input's first move
    // must open the file; the output's move may stand anywhere.
    EXPECT_EQ(moves.rfind(kFirstMove, 0), 0u) << moves;
    EXPECT_NE(moves.find(kOutputMove), std::string::npos) << moves;

    // The completion message leaves standard output to the moves.
    CliRun streamed = Cli({"--moves=-", input_.string()});
    EXPECT_EQ(streamed.exitCode, 0) << streamed.err;
    EXPECT_EQ(streamed.out, moves);
    EXPECT_NE(streamed.err.find("File conversion is completed."), std::string::npos) << streamed.err;

    fs::create_directories(dir_ / "lib" / "sub");
    WriteFile(dir_ / "lib" / "sub" / "A.nc", kProgram);
    // The subfolder is mirrored under the output folder: lib/sub/A.nc gives
    // out/sub/A.MIN.moves.jsonl. Equality with the first run's moves holds only while the records
    // name no file.
    CliRun library = Cli({"-q", "-r", "--output-dir", (dir_ / "out").string(), "--moves", (dir_ / "lib").string()});
    EXPECT_EQ(library.exitCode, 0) << library.err;
    EXPECT_EQ(ReadFile(dir_ / "out" / "sub" / "A.MIN.moves.jsonl"), moves);
}

TEST_F(MovesTest, UsageErrors) {
    fs::create_directories(dir_ / "lib");
    WriteFile(dir_ / "lib" / "A.nc", kProgram);
    const std::string other = (dir_ / "Q.NC").string();
    WriteFile(other, kProgram);
    // Each row pairs a command line with a part of the expected message; an empty text marks a run
    // that must succeed.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--moves=-", "-o", "-", input_.string()}, "the converted program goes to standard output"},
        {{"--moves=m.jsonl", input_.string(), other}, "one moves file holds the moves of one program"},
        {{"--moves=m.jsonl", "-r", (dir_ / "lib").string()}, "one moves file holds the moves of one program"},
        {{"--moves", "-o", "-", input_.string()}, "neither can be standard input, standard output"},
        {{"--moves", "-o", "X.MIN", "-"}, "neither can be standard input, standard output"},
        {{"--moves=" + input_.string(), input_.string()}, "would replace a program or an output of this run"},
        {{"--moves=P.MIN", input_.string()}, "would replace a program or an output of this run"},
        {{"--moves=m.jsonl", "--plot=m.jsonl", input_.string()}, "m.jsonl: the moves and the plot would be written to one file"},
        {{"--report=m.jsonl", "--moves=./m.jsonl", input_.string()}, "the report and the moves would be written to one file"},
        {{"--report=m.jsonl", "--summary-json=m.jsonl", "-r", (dir_ / "lib").string()}, "the report and the summary would be written"},
        {{"--moves", "-o", "Q.NC.MIN", input_.string()}, ""},  // fine: the control case
    };
    for (const auto& c : cases) {
        CliRun run = Cli(c.args);
        // This has to come first, because a search for an empty text succeeds on any message.
        if (*c.says == '\0') {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            fs::remove(dir_ / "Q.NC.MIN");
            continue;
        }
        EXPECT_EQ(run.exitCode, 2) << c.args[0] << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(input_), kProgram);
        EXPECT_FALSE(fs::exists(dir_ / "P.MIN")) << c.args[0];
        EXPECT_FALSE(fs::exists(dir_ / "m.jsonl")) << c.args[0];
    }
    // A moves file beside an output that is a program of the run.
    WriteFile(dir_ / "lib" / "A.MIN.moves.jsonl", kProgram);
    // Both patterns are needed to make the two files programs of the run: A.nc has the output
    // A.MIN, whose moves file would be A.MIN.moves.jsonl, the other program.
    CliRun held = Cli({"-r", "--include", "*.nc", "--include", "*.jsonl", "--moves", (dir_ / "lib").string()});
    EXPECT_EQ(held.exitCode, 2) << held.err;
    EXPECT_NE(held.err.find("A.MIN.moves.jsonl: the moves would replace a program"), std::string::npos) << held.err;
    EXPECT_EQ(ReadFile(dir_ / "lib" / "A.MIN.moves.jsonl"), kProgram);
}

// The conversion stands; the moves file is named and the run fails.
TEST_F(MovesTest, AMovesFileThatCannotBeWritten) {
    // The parent folder is never created, so opening the file must fail.
    const std::string moves = (dir_ / "no-such-folder" / "m.jsonl").string();
    CliRun run = Cli({"-q", "--moves=" + moves, input_.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(moves + ": cannot write the moves: "), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(dir_ / "P.MIN"));
}

}  // namespace
