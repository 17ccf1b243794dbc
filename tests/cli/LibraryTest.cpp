// Library runs (-r) of the real mirelto-cli: the tree of outputs, bytes equal
// to single-file conversions, failures among good files, the JSON summary,
// a stop signal part-way, and read-only outputs.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "CliRunner.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace mirelto::testing;

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = FreshTestFolder("library");
        fs::create_directories(root_ / "lib");
        fs::create_directories(root_ / "tmp");
    }
    void TearDown() override { fs::remove_all(root_); }

    CliRun Cli(const std::vector<std::string>& args) { return RunCli(root_ / "lib", args); }

    void Put(const std::string& relative, const std::string& bytes) {
        fs::path path = root_ / "lib" / relative;
        fs::create_directories(path.parent_path());
        WriteFile(path, bytes);
    }

    // The output of the program converted on its own.
    std::string Alone(const fs::path& input) {
        fs::path output = root_ / "alone.MIN";
        CliRun run = RunCli(root_ / "tmp", {"-q", "-o", output.string(), input.string()});
        EXPECT_EQ(run.exitCode, 0) << input << ": " << run.err;
        std::string bytes = ReadFile(output);
        fs::remove(output);
        return bytes;
    }

    // Every file under the folder, relative to it.
    static std::vector<std::string> Tree(const fs::path& folder) {
        std::vector<std::string> names;
        for (auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file()) names.push_back(entry.path().lexically_relative(folder).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
};

fs::perms NewFilePermissions() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<fs::perms>(0666 & ~mask);
}

// The corpus programs that read as UTF-8, spread over a tree of folders.
std::vector<std::string> CorpusIntoTree(const std::function<void(const std::string&, const std::string&)>& put) {
    std::vector<std::string> placed;
    fs::path corpus = MIRELTO_CORPUS;
    std::ifstream manifest(corpus / "MANIFEST.tsv");
    std::string row;
    std::getline(manifest, row);
    for (int i = 0; std::getline(manifest, row) && placed.size() < 12; ++i) {
        if (row.find("non-UTF-8") != std::string::npos) continue;
        std::string name = row.substr(0, row.find('\t'));
        if (fs::path(name).extension() != ".nc") continue;
        std::string relative = "cell" + std::to_string(i % 3) + "/m" + std::to_string(i % 2) + "/" + name;
        put(relative, ReadFile(corpus / name));
        placed.push_back(relative);
    }
    return placed;
}

// Outputs under --output-dir or beside the inputs: the same tree, and every
// file byte for byte what a conversion of it alone gives.
TEST_F(LibraryTest, OutputsEqualSingleFileConversions) {
    std::vector<std::string> programs = CorpusIntoTree([this](auto& r, auto& b) { Put(r, b); });
    ASSERT_GE(programs.size(), 6u);
    Put("golden/O0061", "%\nO0061\nG90G54G00X0.Y0.\nG91G28Z0.\nM30\n%\n");
    programs.push_back("golden/O0061");
    std::map<std::string, std::string> alone;
    for (const std::string& program : programs) alone[program] = Alone(root_ / "lib" / program);
    for (const std::string jobs : {"1", "2", "3"}) {
        for (const bool toOutputDir : {true, false}) {
            std::vector<std::string> args{"-q", "-r", "-j", jobs, (root_ / "lib").string()};
            if (toOutputDir) args.insert(args.end(), {"--output-dir", (root_ / "out").string()});
            CliRun run = Cli(args);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, "");
            for (const std::string& program : programs) {
                fs::path relative = fs::path(program).replace_extension(".MIN");
                fs::path output = (toOutputDir ? root_ / "out" : root_ / "lib") / relative;
                EXPECT_EQ(ReadFile(output), alone[program]) << program << " -j " << jobs;
                // New files get the umask's permissions, however many threads create them.
                EXPECT_EQ(fs::status(output).permissions(), NewFilePermissions()) << program << " -j " << jobs;
                if (!toOutputDir) fs::remove(output);
            }
            if (toOutputDir) {
                EXPECT_EQ(Tree(root_ / "out").size(), programs.size());
            }
            fs::remove_all(root_ / "out");
        }
    }
}

// A bad file among good ones: the others are converted, exit 1, and the
// summary (text and JSON) names it with its line.
TEST_F(LibraryTest, FailuresAndTheSummary) {
    Put("A.NC", "G43H1\nG04X1.5\n");
    Put("B/bad.nc", "G01\nG.X1\n");
    Put("B/comment.nc", "G01\nX1)\nX2.\nX3.\n");
    Put("C.txt", std::string("\xFF\xFEG\0" "4\0" "9\0" "\n\0", 10));  // UTF-16LE: G49
    Put("O0100", "%\nO0100\nG54G0X0\nM98P10\n%\n");
    Put("README", "not a program\n");
    const fs::path summary = root_ / "summary.json";
    // The report is written into the library, and is no program of it.
    CliRun run = Cli({"-r", "-j", "2", "--report=report.txt", "--summary-json", summary.string(), "."});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(ReadFile(root_ / "lib" / "A.MIN"), "G56H1\r\nG04P1.500\r\n");
    EXPECT_EQ(ReadFile(root_ / "lib" / "C.MIN"), "G53\r\n");
    EXPECT_FALSE(fs::exists(root_ / "lib" / "B" / "bad.MIN"));
    for (const std::string message : {"./B/bad.nc:2: unreadable number \".\"", "./B/comment.nc:2: コメント構文エラー"}) {
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_NE(run.out.find("Failed:\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("  " + message + "\n"), std::string::npos) << run.out;
    }
    EXPECT_NE(run.out.find("  converted                     3\n  failed                        2\n"), std::string::npos)
        << run.out;

    nlohmann::json json = nlohmann::json::parse(ReadFile(summary));
    EXPECT_EQ(json["converted"], 3);
    EXPECT_EQ(json["failed"], 2);
    EXPECT_EQ(json["lines"], 2 + 1 + 5);
    struct Row {
        const char *input, *status;
        long lines;
        const char* encoding;
        long toCheck;
    } rows[] = {
        {"./A.NC", "converted", 2, "UTF-8", 0},       {"./B/bad.nc", "failed", 2, "UTF-8", 0},
        {"./B/comment.nc", "failed", 4, "UTF-8", 0},  {"./C.txt", "converted", 1, "UTF-16LE", 0},
        // M98: a subprogram the conversion does not follow, and a code the
        // OSP control reads otherwise (its unsafe block is listed too).
        {"./O0100", "converted", 5, "UTF-8", 2},
    };
    ASSERT_EQ(json["files"].size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const nlohmann::json& file = json["files"][i];
        EXPECT_EQ(file["input"], rows[i].input);
        EXPECT_EQ(file["output"], fs::path(rows[i].input).replace_extension(".MIN").string());
        EXPECT_EQ(file["status"], rows[i].status) << rows[i].input;
        EXPECT_EQ(file["encoding"], rows[i].encoding) << rows[i].input;
        if (file["status"] == "converted") {
            EXPECT_EQ(file["lines"], rows[i].lines) << rows[i].input;
            EXPECT_EQ(file["message"], "");
            EXPECT_EQ(file["linesToCheck"], rows[i].toCheck) << rows[i].input;
        } else {
            EXPECT_NE(run.err.find(file["message"].get<std::string>()), std::string::npos) << rows[i].input;
        }
    }
    EXPECT_NE(ReadFile(root_ / "lib" / "report.txt").find("./O0100:4: M98P10"), std::string::npos);
    EXPECT_FALSE(fs::exists(root_ / "lib" / "report.MIN"));
}

// Options that only a library run takes, and paths it cannot list: usage
// errors before anything is converted.
// The motion check of a library: the files with unsafe blocks counted and
// listed, each file's counts in the summary, and exit 3 as the gate.
TEST_F(LibraryTest, CheckMotionCountsTheFilesWithUnsafeBlocks) {
    Put("safe.nc", "G90G54G00X0.Y0.\nG43H1Z50.\nM30\n");
    Put("unsafe.nc", "G90G54G00X0.Y0.\nG43H1Z50.\nG53Z-50.\nG00X10.\nM30\n");
    const fs::path summary = root_ / "summary.json";
    CliRun run = Cli({"-r", "-j", "2", "--check-motion", "--summary-json", summary.string(), "."});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.out.find("  with unsafe motion            1\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Unsafe motion (blocks the OSP program moves lower than the FANUC one):\n  ./unsafe.MIN: 2\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("./unsafe.nc:3: unsafe: G53 passed through"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("./unsafe.nc:4: unsafe: "), std::string::npos) << run.err;
    nlohmann::json json = nlohmann::json::parse(ReadFile(summary));
    EXPECT_EQ(json["withUnsafeMotion"], 1);
    std::map<std::string, long> unsafe;
    for (const nlohmann::json& file : json["files"]) unsafe[file["input"]] = file["motion"]["unsafe"];
    EXPECT_EQ(unsafe, (std::map<std::string, long>{{"./safe.nc", 0}, {"./unsafe.nc", 2}}));
    EXPECT_EQ(Cli({"-q", "-r", "--check-motion", "safe.nc"}).exitCode, 0);
}

TEST_F(LibraryTest, UsageErrors) {
    Put("P.NC", "X1.\n");
    const std::vector<std::vector<std::string>> cases = {
        {"--output-dir", "out", "P.NC"},  {"-j", "2", "P.NC"},        {"--include", "*.x", "P.NC"},
        {"--summary-json", "s.json", "P.NC"}, {"-r", "-o", "x", "."}, {"-r", "-"},
        {"-r", "-j", "0", "."},             {"-r", "no-such-folder"}, {"-r", "--summary-json", "no/such/s.json", "."},
    };
    for (const auto& args : cases) {
        CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 2) << ::testing::PrintToString(args) << run.err;
        EXPECT_FALSE(run.err.empty()) << ::testing::PrintToString(args);
        EXPECT_EQ(Tree(root_ / "lib"), std::vector<std::string>{"P.NC"}) << ::testing::PrintToString(args);
    }
}

// --include replaces the choice of files, once per pattern, and the paths
// still follow it.
TEST_F(LibraryTest, IncludeGlobs) {
    for (const char* name : {"O0001", "O0002.nc", "P.nc", "sub/Q.dat", "sub/O3.MIN"}) Put(name, "G49\n");
    CliRun run = Cli({"-q", "-v", "-r", "--include", "O*", "--include", "*.dat", "."});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("sub/Q.dat: encoding UTF-8, detected"), std::string::npos) << run.err;  // -v
    EXPECT_EQ(Tree(root_ / "lib"), (std::vector<std::string>{"O0001", "O0001.MIN", "O0002.MIN", "O0002.nc", "P.nc",
                                                             "sub/O3.MIN", "sub/Q.MIN", "sub/Q.dat"}));
    EXPECT_EQ(ReadFile(root_ / "lib/sub/O3.MIN"), "G49\n");  // never an input
}

// An output's backups are never inputs, whatever --include says: they are
// not converted over the output they were kept for.
TEST_F(LibraryTest, BackupsAreNeverInputs) {
    Put("a.nc", "G49\n");
    for (const char* name : {"a.MIN", "a.MIN~", "a.MIN.~2~", "b.min.~10~"}) Put(name, "G43H1\n");
    CliRun run = Cli({"-q", "-r", "--include", "*", "."});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Tree(root_ / "lib"), (std::vector<std::string>{"a.MIN", "a.MIN.~2~", "a.MIN~", "a.nc", "b.min.~10~"}));
    EXPECT_EQ(ReadFile(root_ / "lib/a.MIN"), "G53\r\n");  // a.nc's, not a backup's
    EXPECT_EQ(ReadFile(root_ / "lib/a.MIN~"), "G43H1\n");
}

// An existing output that is read-only is replaced only when forced, and stays read-only.
TEST_F(LibraryTest, ReadOnlyOutputKeepsItsPermissions) {
    Put("P.NC", "G49\n");
    Put("P.MIN", "earlier");
    fs::permissions(root_ / "lib" / "P.MIN", fs::perms::owner_read | fs::perms::group_read);
    // As cp does, a read-only output is replaced only when forced.
    CliRun refused = Cli({"-q", "-r", "."});
    EXPECT_EQ(refused.exitCode, 1) << refused.err;
    EXPECT_NE(refused.err.find("P.MIN: the output is read-only, so it was not replaced (--force replaces it)"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadFile(root_ / "lib" / "P.MIN"), "earlier");
    CliRun forced = Cli({"-q", "-r", "--force", "."});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(ReadFile(root_ / "lib" / "P.MIN"), "G53\r\n");
    EXPECT_EQ(fs::status(root_ / "lib" / "P.MIN").permissions(), fs::perms::owner_read | fs::perms::group_read);
}

// An output that is not a regular file (a FIFO no one reads) is that file's
// failure: the run neither waits for a reader nor writes into it, and the
// other files are converted.
TEST_F(LibraryTest, AnOutputThatIsNoFileFailsItsFile) {
    Put("P.NC", "G49\n");
    Put("Q.NC", "G49\n");
    ASSERT_EQ(::mkfifo((root_ / "lib" / "P.MIN").c_str(), 0600), 0);
    // A reader, so that a run that wrote into the FIFO would not wait for one.
    const int reader = ::open((root_ / "lib" / "P.MIN").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    CliRun run = RunCli(root_ / "lib", {"-q", "-r", "."});
    char got[16];
    EXPECT_LE(::read(reader, got, sizeof got), 0) << "written into the FIFO";
    ::close(reader);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("P.MIN: the output is not a regular file"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_fifo(root_ / "lib" / "P.MIN"));
    EXPECT_EQ(ReadFile(root_ / "lib" / "Q.MIN"), "G53\r\n");
}

// A stop signal part-way through a run: the finished outputs stay whole,
// the files in progress leave no partial output and no temporary file,
// nothing is left in TMPDIR, the summary lists what was not converted, and
// the report holds the reviews of the finished files.  The run ends with
// 128 + the signal's number, or by SIGQUIT itself.
TEST_F(LibraryTest, InterruptedRunLeavesNoPartialFiles) {
    constexpr int kBigLines = 1'000'000;
    std::string big;
    for (int i = 0; i < kBigLines; ++i) big += "G01X1.Y2.\n";
    const std::vector<std::string> bigOnes = {"B", "C", "D", "E"};
    for (const std::string& name : bigOnes) Put("big/" + name + ".NC", big);
    Put("A.NC", "G49\n");  // small files start last
    std::string expectedBig;
    for (int i = 0; i < kBigLines; ++i) expectedBig += "G01X1.Y2.\r\n";

    const fs::path out = root_ / "out", err = root_ / "err";
    auto temporaries = [&] {
        std::vector<fs::path> found;
        for (auto& entry : fs::recursive_directory_iterator(root_ / "lib"))
            if (entry.path().filename().string().find(".mirelto-") != std::string::npos) found.push_back(entry.path());
        return found;
    };
    auto finished = [&] {
        return std::count_if(bigOnes.begin(), bigOnes.end(),
                             [&](const std::string& name) { return fs::exists(root_ / "lib/big" / (name + ".MIN")); });
    };
    struct Case {
        int signal;
        const char* name;
        bool endsBySignal;  // rather than by an exit code
    } cases[] = {{SIGINT, "SIGINT", false}, {SIGTERM, "SIGTERM", false}, {SIGHUP, "SIGHUP", false},
                 {SIGQUIT, "SIGQUIT", true}};
    for (const Case& c : cases) {
        for (const std::string& name : bigOnes) fs::remove(root_ / "lib/big" / (name + ".MIN"));
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PrepareStoppedChild(root_ / "tmp");
            ::freopen(out.c_str(), "w", stdout);
            ::freopen(err.c_str(), "w", stderr);
            const std::string report = "--report=" + (root_ / "report.json").string();
            ::execl(MIRELTO_CLI, MIRELTO_CLI, "-r", "-j", "2", report.c_str(), "--report-format=json",
                    (root_ / "lib").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Stop it once one file is done and another is being written.
        bool midway = false;
        for (int tries = 0; tries < 60000 && !midway; ++tries) {
            bool writing = false;
            for (const fs::path& temp : temporaries()) {
                std::error_code error;
                writing = writing || fs::file_size(temp, error) > 0;
            }
            midway = writing && finished() > 0;
            if (!midway) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::kill(child, c.signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(midway) << c.name << ": the run ended before it could be stopped";
        if (c.endsBySignal) {
            ASSERT_TRUE(WIFSIGNALED(status)) << c.name;
            EXPECT_EQ(WTERMSIG(status), c.signal) << c.name;
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << c.name;
            EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << c.name;
        }
        EXPECT_EQ(temporaries(), std::vector<fs::path>{}) << c.name;
        EXPECT_TRUE(fs::is_empty(root_ / "tmp")) << c.name;
        for (const std::string& name : bigOnes) {
            fs::path output = root_ / "lib/big" / (name + ".MIN");
            if (fs::exists(output)) {
                EXPECT_EQ(ReadFile(output), expectedBig) << c.name << " " << name;
            }
        }
        EXPECT_GE(finished(), 1) << c.name;
        EXPECT_LT(finished(), 4) << c.name;
        EXPECT_FALSE(fs::exists(root_ / "lib" / "A.MIN")) << c.name;
        std::string summary = ReadFile(out);
        EXPECT_NE(summary.find(std::string("Not converted (the run was stopped by ") + c.name + "):\n"),
                  std::string::npos)
            << c.name << ": " << summary;
        EXPECT_NE(summary.find("/A.NC\n"), std::string::npos) << c.name << ": " << summary;

        // The report keeps the reviews of the files that finished, and says
        // what became of the others.
        const nlohmann::json report = nlohmann::json::parse(ReadFile(root_ / "report.json"));
        EXPECT_EQ(report["stopped"], true) << c.name;
        EXPECT_EQ(report["stopped_by"], c.name);
        ASSERT_EQ(report["files"].size(), 5u) << report.dump();
        for (const auto& file : report["files"]) {
            const fs::path input = file["input"].get<std::string>();
            const bool done = fs::exists(fs::path(file["output"].get<std::string>()));
            EXPECT_EQ(file["status"], done ? "converted" : "not converted") << c.name << " " << input;
            EXPECT_EQ(file.contains("rules"), done) << c.name << " " << input;
        }
    }
}

}  // namespace
