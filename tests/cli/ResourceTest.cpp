// The real mirelto-cli where resources are short or shared: runs side by
// side on the same files, fewer threads than asked for, memory running out.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace mirelto::testing;

// A run started in the background, its output streams kept in files.
struct Started {
    pid_t pid;
    fs::path out, err;
};

// A resource limit for a run: RLIMIT_AS, RLIMIT_STACK ... and its value.
struct Limit {
    int resource;
    rlim_t value;
};
constexpr rlim_t kMiB = rlim_t{1} << 20;

// Starts mirelto-cli in `workDir` under the limits.
Started Start(const fs::path& workDir, const std::vector<std::string>& args, const std::string& tag,
              const std::vector<Limit>& limits = {}) {
    Started run{-1, workDir.string() + "." + tag + ".stdout", workDir.string() + "." + tag + ".stderr"};
    std::vector<char*> argv{const_cast<char*>(MIRELTO_CLI)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    run.pid = ::fork();
    if (run.pid == 0) {
        for (const Limit& limit : limits) {
            const rlimit both{limit.value, limit.value};
            if (::setrlimit(limit.resource, &both) != 0) ::_exit(127);
        }
        if (::chdir(workDir.c_str()) != 0 || !std::freopen(run.out.c_str(), "w", stdout) || !std::freopen(run.err.c_str(), "w", stderr))
            ::_exit(127);
        ::execv(MIRELTO_CLI, argv.data());
        ::_exit(127);
    }
    return run;
}

CliRun Finish(const Started& started) {
    int status = 0;
    ::waitpid(started.pid, &status, 0);
    CliRun run{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadFile(started.out),
               ReadFile(started.err)};
    fs::remove(started.out);
    fs::remove(started.err);
    return run;
}

// Our temporary files anywhere under the folder.
std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> found;
    for (auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().find(".mirelto-") != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

// Runs that limit the address space cannot start under AddressSanitizer.
bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override { root_ = FreshTestFolder("resource"); }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

// Two runs on the same program at the same moment both succeed: neither
// takes the other's fresh temporary output for an abandoned one.  Many
// pairs at once, for single files and for whole library folders.
TEST_F(ResourceTest, SideBySideRunsBothSucceed) {
    constexpr int kPairs = 40, kLibraryPairs = 6, kLibraryFiles = 60;
    struct Pair {
        fs::path folder;
        std::vector<std::string> args;
        std::vector<std::string> outputs;
    };
    std::vector<Pair> pairs;
    for (int i = 0; i < kPairs; ++i) {
        const fs::path folder = root_ / ("single" + std::to_string(i));
        fs::create_directories(folder);
        WriteFile(folder / "K.NC", "G43H1\n");
        pairs.push_back({folder, {"-q", "K.NC"}, {"K.MIN"}});
    }
    for (int i = 0; i < kLibraryPairs; ++i) {
        const fs::path folder = root_ / ("library" + std::to_string(i));
        fs::create_directories(folder);
        Pair pair{folder, {"-q", "-r", "-j", "2", "."}, {}};
        for (int f = 0; f < kLibraryFiles; ++f) {
            WriteFile(folder / ("P" + std::to_string(f) + ".NC"), "G43H1\n");
            pair.outputs.push_back("P" + std::to_string(f) + ".MIN");
        }
        pairs.push_back(pair);
    }
    std::vector<Started> runs;
    for (const Pair& pair : pairs)
        for (const char* tag : {"a", "b"}) runs.push_back(Start(pair.folder, pair.args, tag));
    for (size_t i = 0; i < runs.size(); ++i) {
        const Pair& pair = pairs[i / 2];
        CliRun run = Finish(runs[i]);
        EXPECT_EQ(run.exitCode, 0) << pair.folder << ": " << run.err;
        EXPECT_EQ(run.err, "") << pair.folder;
    }
    for (const Pair& pair : pairs) {
        for (const std::string& output : pair.outputs) EXPECT_EQ(ReadFile(pair.folder / output), "G56H1\r\n");
        EXPECT_EQ(Temporaries(pair.folder), std::vector<std::string>{}) << pair.folder;
    }
}

// A library run that cannot start as many threads as asked for converts
// everything with the threads it has, and says so once.  Here the address
// space holds only a few stacks: a thread's stack is as large as the stack
// limit, and 64 of 512 MiB do not fit into 1.5 GiB (a process limit would
// not hold for root).
TEST_F(ResourceTest, FewerThreadsStillConvertEverything) {
    if (Sanitized()) GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
    constexpr int kFiles = 64;
    for (int f = 0; f < kFiles; ++f) WriteFile(root_ / ("P" + std::to_string(f) + ".NC"), "G43H1\n");
    CliRun run =
        Finish(Start(root_, {"-r", "-j", "64", "."}, "run", {{RLIMIT_STACK, 512 * kMiB}, {RLIMIT_AS, 1536 * kMiB}}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string said = "mirelto-cli: only ";
    const size_t at = run.err.find(said);
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(said, at + 1), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" of 64 parallel conversions could be started: ", at), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("  converted                    64\n"), std::string::npos) << run.out;
    for (int f = 0; f < kFiles; ++f) EXPECT_EQ(ReadFile(root_ / ("P" + std::to_string(f) + ".MIN")), "G56H1\r\n");
    EXPECT_EQ(Temporaries(root_), std::vector<std::string>{});
}

// Memory running out is told as such, with the file's name, for a single
// file and in a library run; the earlier output stays and no temporary is
// left.
TEST_F(ResourceTest, MemoryRunningOutIsNamed) {
    if (Sanitized()) GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
    // One line of 96 MB: more than the run may hold.
    std::string program = "G43H1\n";
    while (program.size() < 96'000'000) program += "X1.Y2.Z3.";
    WriteFile(root_ / "BIG.NC", program + "\n");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"-q", "BIG.NC"}, "mirelto-cli: ./BIG.NC: memory ran out while converting it"},
        {{"-q", "-r", "."}, "mirelto-cli: ./BIG.NC: memory ran out while converting it"},
    };
    for (const Case& c : cases) {
        WriteFile(root_ / "BIG.MIN", "earlier output");
        CliRun run = Finish(Start(root_, c.args, "run", {{RLIMIT_AS, 160 * kMiB}}));
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(root_ / "BIG.MIN"), "earlier output");
        EXPECT_EQ(Temporaries(root_), std::vector<std::string>{});
    }
}

// Many threads at a memory limit: each file's conversion, whatever it
// allocates, fails on its own or converts; the run is never aborted, leaves
// no temporary, and its summary is whole.
TEST_F(ResourceTest, AManyThreadedRunAtAMemoryLimitIsNeverAborted) {
    if (Sanitized()) GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
    const fs::path lib = root_ / "lib";
    fs::create_directories(lib);
    for (int i = 0; i < 100; ++i)
        WriteFile(lib / ("p" + std::to_string(i) + ".nc"), "G90G54G00X" + std::to_string(i) + ".\nG43H01Z5.\nM30\n");
    for (int attempt = 0; attempt < 3; ++attempt) {
        CliRun run = Finish(Start(root_, {"-q", "-r", "lib", "-j", "64", "--summary-json", "s.json"}, "run",
                                  {{RLIMIT_AS, 100'000 * 1024}}));
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode << run.err;
        EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
        EXPECT_EQ(Temporaries(lib), std::vector<std::string>{});
        const nlohmann::json summary = nlohmann::json::parse(ReadFile(root_ / "s.json"), nullptr, false);
        ASSERT_FALSE(summary.is_discarded()) << run.err;
        EXPECT_EQ(summary["files"].size(), 100u);
        EXPECT_EQ(summary["converted"].get<int>() + summary["failed"].get<int>(), 100) << summary.dump().substr(0, 200);
    }
}

// A review needs no thread of its own: where no thread can be had (a
// process limit of one), a single file's review is still read and written.
// The limit binds only a user who is not root, so the run drops to nobody.
TEST_F(ResourceTest, AReviewNeedsNoThread) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the conversion as a user the limit binds";
    if (Sanitized()) GTEST_SKIP() << "the leak checker needs a thread of its own at the end";
    std::string program = "G90G54G00X0Y0\nG43H01Z50.\n";
    for (int i = 0; i < 2000; ++i) program += "G01X1.Y1.F100.\n";  // long enough for a second thread, once
    WriteFile(root_ / "P.NC", program + "G53G00Z-50.\nM30\n");
    const uid_t nobody = 65534;
    for (const fs::path& path : {root_, root_ / fs::path("P.NC")}) ASSERT_EQ(::chown(path.c_str(), nobody, nobody), 0);
    const std::string report = "--report=" + (root_ / "r.txt").string(), input = (root_ / "P.NC").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit one{1, 1};
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0 || ::setrlimit(RLIMIT_NPROC, &one) != 0) ::_exit(126);
        if (::access(MIRELTO_CLI, X_OK) != 0 || ::access(input.c_str(), R_OK) != 0) ::_exit(125);
        if (!std::freopen((root_ / "err").c_str(), "w", stderr)) ::_exit(126);
        ::execl(MIRELTO_CLI, MIRELTO_CLI, "-q", report.c_str(), input.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 126) << "the child could not drop to nobody";
    if (WEXITSTATUS(status) == 125) GTEST_SKIP() << "the build or its folder is not open to nobody";
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(root_ / "err");
    EXPECT_NE(ReadFile(root_ / "r.txt").find("[osp-meaning]"), std::string::npos) << ReadFile(root_ / "r.txt");
}

}  // namespace
