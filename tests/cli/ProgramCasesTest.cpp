// Programs as folders of cases, one folder each: its files, the arguments
// ("args", one a line), the exit code and exact message it must give
// ("expect"), and, when it converts, the output it must write ("expect.MIN").
// Nothing may be written by a failing case, no temporary file may be left,
// and an earlier output stays as it was.  A new case is one folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "CliRunner.h"

namespace {

namespace fs = std::filesystem;
using namespace mirelto::testing;

std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& entry : fs::recursive_directory_iterator(dir)) names.push_back(fs::relative(entry.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs every case under the folder; gives how many there were.
int CheckCases(const std::string& folder) {
    fs::path cases = fs::path(MIRELTO_FIXTURES) / folder;
    fs::path work = fs::temp_directory_path() / ("mirelto-" + folder + "-" + std::to_string(::getpid()));
    int checked = 0;
    for (auto& entry : fs::directory_iterator(cases)) {
        std::string name = entry.path().filename().string();
        fs::remove_all(work);
        fs::copy(entry.path(), work, fs::copy_options::recursive);
        for (const char* meta : {"args", "expect", "expect.MIN"}) fs::remove(work / meta);
        const bool failing = !fs::exists(entry.path() / "expect.MIN");
        const bool earlierOutput = failing && !fs::exists(work / "P.MIN");
        if (earlierOutput) WriteFile(work / "P.MIN", "earlier output");
        const std::vector<std::string> before = Listing(work);

        std::vector<std::string> args;
        std::istringstream argLines(ReadFile(entry.path() / "args"));
        for (std::string arg; std::getline(argLines, arg);) args.push_back(arg);
        std::istringstream expect(ReadFile(entry.path() / "expect"));
        std::string code, message;
        std::getline(expect, code);
        std::getline(expect, message);

        CliRun run = RunCli(work, args);
        EXPECT_EQ(run.exitCode, std::stoi(code)) << name << ": " << run.err;
        EXPECT_EQ(run.err, message.empty() ? "" : message + "\n") << name;
        if (fs::exists(entry.path() / "expect.MIN")) {
            EXPECT_EQ(ReadFile(work / "P.MIN"), ReadFile(entry.path() / "expect.MIN")) << name;
        } else {
            EXPECT_EQ(run.out, "") << name;
            EXPECT_EQ(Listing(work), before) << name << ": something was written";
            if (earlierOutput) {
                EXPECT_EQ(ReadFile(work / "P.MIN"), "earlier output") << name;
            }
        }
        ++checked;
    }
    fs::remove_all(work);
    return checked;
}

TEST(ProgramCases, BadProgramsGiveTheirExitCodeAndMessage) { EXPECT_GE(CheckCases("bad"), 15); }

TEST(ProgramCases, GoldenProgramsGiveTheirOutputs) { EXPECT_GE(CheckCases("golden"), 5); }

}  // namespace
