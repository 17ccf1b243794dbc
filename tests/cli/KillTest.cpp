// A conversion killed part-way leaves an earlier output as it was, and the
// temporary file it leaves behind is cleaned up by the next run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "CliRunner.h"

namespace {

namespace fs = std::filesystem;
using namespace mirelto::testing;

// Our temporary files for P.MIN in the folder.
std::vector<fs::path> Temporaries(const fs::path& dir) {
    std::vector<fs::path> found;
    for (auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(".P.MIN.mirelto-", 0) == 0) found.push_back(entry.path());
    return found;
}

TEST(KillTest, KilledConversionLosesNothing) {
    fs::path dir = fs::temp_directory_path() / ("mirelto-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteFile(dir / "P.MIN", "earlier output");
    std::string program;
    program.reserve(40'000'000);
    for (int i = 0; i < 3'000'000; ++i) program += "G01X1.Y2.\n";
    WriteFile(dir / "P.NC", program);

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(MIRELTO_CLI, MIRELTO_CLI, "-q", (dir / "P.NC").c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Kill it once it has written part of the program.
    bool writing = false;
    for (int tries = 0; tries < 60000 && !writing; ++tries) {
        for (const fs::path& temp : Temporaries(dir)) {
            std::error_code error;
            writing = writing || fs::file_size(temp, error) > 0;
        }
        if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(writing) << "the conversion ended before it could be killed";
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(ReadFile(dir / "P.MIN"), "earlier output");
    EXPECT_EQ(Temporaries(dir).size(), 1u);

    WriteFile(dir / "P.NC", "G43H1\n");
    CliRun run = RunCli(dir, {"-q", "P.NC"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(dir / "P.MIN"), "G56H1\r\n");
    EXPECT_TRUE(Temporaries(dir).empty());
    fs::remove_all(dir);
}

}  // namespace
