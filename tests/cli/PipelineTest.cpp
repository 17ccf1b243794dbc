// mirelto-cli in pipelines and scripts: standard input, FIFOs, standard
// output, and runs stopped by a signal.  Each test has a private TMPDIR, so
// that anything left behind in it is seen.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "CliRunner.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace mirelto::testing;

class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = FreshTestFolder("pipe");
        fs::create_directories(dir_ = root_ / "work");
        fs::create_directories(tmp_ = root_ / "tmp");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs a bash command line in the work folder; `cli` in it is mirelto-cli.
    CliRun Shell(const std::string& commandLine) {
        std::string script = "cd " + Quote(dir_.string()) + " && cli() { " + Quote(MIRELTO_CLI) + " \"$@\"; }; " +
                             commandLine;
        std::string command = "TMPDIR=" + Quote(tmp_.string()) + " bash -c " + Quote(script) + " >" +
                              Quote((root_ / "out").string()) + " 2>" + Quote((root_ / "err").string());
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(root_ / "out"), ReadFile(root_ / "err")};
    }

    static std::vector<std::string> Listing(const fs::path& folder) {
        std::vector<std::string> names;
        for (auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_, dir_, tmp_;
};

using Names = std::vector<std::string>;

// Every way of handing over the program gives the bytes of a conversion of
// the file, to a file and to standard output, and leaves nothing in TMPDIR.
TEST_F(PipelineTest, StreamsGiveTheBytesOfTheFile) {
    const std::vector<std::pair<const char*, std::string>> programs = {
        {"lines before the start of tape", "X1.\nG54\n%\nO1\nG90G54G00X0.Y0.\nG91G28Z0.\nM30\n%\n"},
        {"a lone % at the end", "O2\nG43H1Z5.\nX1.\n%\n\n"},
        {"no % at all", "O3\nG04X1.5\n"},
        {"G28 taken out of the start of tape", "G91\nG28%\nG49\n"},
        {"empty", ""},
    };
    const std::vector<std::pair<const char*, std::string>> ways = {
        {"pipe to standard input", "cat P.NC | cli -q - -o OUT"},
        {"redirected standard input", "cli -q - -o OUT < P.NC"},
        {"FIFO", "rm -f P.fifo && mkfifo P.fifo && { cat P.NC > P.fifo & } && cli -q -o OUT P.fifo; rm P.fifo"},
        {"process substitution", "cli -q -o OUT <(cat P.NC)"},
        {"regular file", "cli -q -o OUT P.NC"},
    };
    for (const auto& [what, program] : programs) {
        WriteFile(dir_ / "P.NC", program);
        ASSERT_EQ(Shell("cli -q P.NC").exitCode, 0);
        const std::string expected = ReadFile(dir_ / "P.MIN");
        fs::remove(dir_ / "P.MIN");
        for (const auto& [how, commandLine] : ways) {
            for (const std::string output : {"R.MIN", "-"}) {
                std::string line = commandLine;
                line.replace(line.find("OUT"), 3, output);
                CliRun run = Shell(line);
                const std::string got = output == "-" ? run.out : ReadFile(dir_ / output);
                EXPECT_EQ(run.exitCode, 0) << what << ", " << how << ", -o " << output << ": " << run.err;
                EXPECT_EQ(got, expected) << what << ", " << how << ", -o " << output;
                EXPECT_EQ(Listing(dir_), (output == "-" ? Names{"P.NC"} : Names{"P.NC", "R.MIN"})) << how;
                EXPECT_EQ(Listing(tmp_), Names{}) << what << ", " << how << ", -o " << output;
                fs::remove(dir_ / "R.MIN");
            }
        }
    }
}

// A failure in a program from standard input names it, and writes nothing.
TEST_F(PipelineTest, FailureOnStandardInputNamesIt) {
    CliRun run = Shell("printf 'G01\\nG.X1\\n' | cli - -o R.MIN");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("standard input:2: unreadable number"), std::string::npos) << run.err;
    EXPECT_EQ(Listing(dir_), Names{});
    EXPECT_EQ(Listing(tmp_), Names{});
}

// The reader of standard output stops early: the run ends without a word,
// and nothing stays on disk.
TEST_F(PipelineTest, ReaderGoneEndsQuietly) {
    std::string program;
    for (int i = 0; i < 200'000; ++i) program += "G01X1.Y2.(PASS " + std::to_string(i) + ")\n";
    WriteFile(dir_ / "BIG.NC", program);
    for (const std::string commandLine : {"cli -q -o - BIG.NC | head -2", "cat BIG.NC | cli -q - -o - | head -2",
                                          "cli -o - BIG.NC | head -c 10"}) {
        CliRun run = Shell("set -o pipefail; " + commandLine);
        EXPECT_EQ(run.exitCode, 128 + SIGPIPE) << commandLine;
        EXPECT_EQ(run.out.substr(0, 10), "G01X1.Y2.(") << commandLine;
        EXPECT_EQ(run.err, "") << commandLine;
        EXPECT_EQ(Listing(dir_), Names{"BIG.NC"}) << commandLine;
        EXPECT_EQ(Listing(tmp_), Names{}) << commandLine;
    }
}

// A stop signal part-way through: exit 128 + its number (SIGQUIT: the run
// ends by SIGQUIT itself, for its core dump), the temporary output gone, an
// earlier output as it was, nothing in TMPDIR, and a report that says the
// file was not converted.  The stop comes while a file is converted, and
// while a FIFO's writer keeps it open.
TEST_F(PipelineTest, StopSignalsLeaveNothingBehind) {
    std::string program;
    program.reserve(30'000'000);
    for (int i = 0; i < 3'000'000; ++i) program += "G01X1.Y2.\n";
    WriteFile(dir_ / "P.NC", program);
    ASSERT_EQ(::mkfifo((dir_ / "P.fifo").c_str(), 0600), 0);
    struct Case {
        int signal;
        const char* name;
        bool endsBySignal;  // rather than by an exit code
        const char* input;
        int times;  // an impatient user presses Ctrl-C twice
    } cases[] = {
        {SIGINT, "SIGINT", false, "P.NC", 1},   {SIGTERM, "SIGTERM", false, "P.NC", 1},
        {SIGHUP, "SIGHUP", false, "P.NC", 1},   {SIGQUIT, "SIGQUIT", true, "P.NC", 1},
        {SIGINT, "SIGINT", false, "P.fifo", 1}, {SIGTERM, "SIGTERM", false, "P.fifo", 1},
        {SIGHUP, "SIGHUP", false, "P.fifo", 1}, {SIGQUIT, "SIGQUIT", true, "P.fifo", 1},
        {SIGINT, "SIGINT", false, "P.NC", 2},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.name) + " " + c.input;
        WriteFile(dir_ / "P.MIN", "earlier output");
        WriteFile(dir_ / "R.txt", "earlier report");
        const std::string input = (dir_ / c.input).string(), output = (dir_ / "P.MIN").string();
        const std::string report = "--report=" + (dir_ / "R.txt").string();
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PrepareStoppedChild(tmp_);
            if (!std::freopen((root_ / "err").c_str(), "w", stderr)) ::_exit(127);
            ::execl(MIRELTO_CLI, MIRELTO_CLI, "-q", report.c_str(), "-o", output.c_str(), input.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int writer = -1;
        if (std::string(c.input) == "P.fifo") {
            writer = ::open(input.c_str(), O_WRONLY);  // returns once the run has opened it
            ASSERT_EQ(::write(writer, "G01\n", 4), 4);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } else {
            // Wait until the conversion has written part of its output.
            bool writing = false;
            for (int tries = 0; tries < 20000 && !writing; ++tries) {
                for (auto& entry : fs::directory_iterator(dir_))
                    writing = writing || (entry.path().filename().string().rfind(".P.MIN.mirelto-", 0) == 0 &&
                                          entry.is_regular_file() && fs::file_size(entry.path()) > 0);
                if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_TRUE(writing) << "the conversion ended before it could be stopped";
        }
        for (int i = 0; i < c.times; ++i) ::kill(child, c.signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (writer >= 0) ::close(writer);
        if (c.endsBySignal) {
            ASSERT_TRUE(WIFSIGNALED(status)) << what;
            EXPECT_EQ(WTERMSIG(status), c.signal) << what;
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << what;
            EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << what;
        }
        EXPECT_NE(ReadFile(root_ / "err").find(std::string("stopped by ") + c.name + ": "), std::string::npos)
            << what << ": " << ReadFile(root_ / "err");
        EXPECT_EQ(ReadFile(dir_ / "P.MIN"), "earlier output") << what;
        // The report is this run's: the file was not converted, the run was stopped.
        EXPECT_NE(ReadFile(dir_ / "R.txt").find(std::string("Not converted: the run was stopped by ") + c.name),
                  std::string::npos)
            << what;
        EXPECT_EQ(Listing(dir_), (Names{"P.MIN", "P.NC", "P.fifo", "R.txt"})) << what;
        EXPECT_EQ(Listing(tmp_), Names{}) << what;
    }
}

// A stop while the moves file is written, after the output is in place:
// the run ends with the signal's code, says so, and leaves no moves file,
// whole or partial, and no temporary.  (The plot, thinned to what a picture
// shows, is written in a moment; it stops the same way.)
TEST_F(PipelineTest, AStopWhileSideFilesAreWrittenEndsTheRun) {
    std::string program;
    for (int i = 0; i < 400'000; ++i) program += i % 2 == 0 ? "G01X1.Y2.F100.\n" : "G01X-1.Y-2.\n";
    WriteFile(dir_ / "P.NC", program);
    for (const char* side : {"--moves=P.jsonl"}) {
        fs::remove(dir_ / "P.MIN");
        const std::string input = (dir_ / "P.NC").string();
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PrepareStoppedChild(tmp_);
            if (::chdir(dir_.c_str()) != 0 || !std::freopen((root_ / "err").c_str(), "w", stderr)) ::_exit(127);
            ::execl(MIRELTO_CLI, MIRELTO_CLI, "-q", side, input.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Wait until the output is in place: the side file comes after it.
        for (int tries = 0; tries < 20000 && !fs::exists(dir_ / "P.MIN"); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(fs::exists(dir_ / "P.MIN")) << side;
        ::kill(child, SIGINT);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << side;
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT) << side << ": " << ReadFile(root_ / "err");
        EXPECT_NE(ReadFile(root_ / "err").find("stopped by SIGINT: "), std::string::npos) << ReadFile(root_ / "err");
        EXPECT_EQ(Listing(dir_), (Names{"P.MIN", "P.NC"})) << side;
        EXPECT_EQ(Listing(tmp_), Names{}) << side;
    }
}

// A completion message that cannot be written is a failure, not a success.
TEST_F(PipelineTest, UnwritableMessageFails) {
    WriteFile(dir_ / "P.NC", "G49\n");
    CliRun run = Shell("cli P.NC > /dev/full");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot write the completion message"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(dir_ / "P.MIN"), "G53\r\n");  // the program itself is written
}

TEST_F(PipelineTest, UsageErrorsBeforeAnyConversion) {
    WriteFile(dir_ / "P.NC", "G49\n");
    struct Case {
        const char* commandLine;
        const char* message;
    } cases[] = {
        {"cli - < P.NC", "give -o FILE or -o -"},
        {"cli <(cat P.NC)", "is a pipe or a device, which has no name"},
        {"cli --report=no-such-folder/R.txt P.NC", "no-such-folder/R.txt: cannot write the report"},
    };
    for (const Case& c : cases) {
        CliRun run = Shell(c.commandLine);
        EXPECT_EQ(run.exitCode, 2) << c.commandLine;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.commandLine << ": " << run.err;
        EXPECT_EQ(Listing(dir_), Names{"P.NC"}) << c.commandLine;
    }
    CliRun version = Shell("cli --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "mirelto-cli " MIRELTO_VERSION "\n");
}

}  // namespace
