// What mirelto-cli does with an existing output: replaced (the default),
// backed up first (--backup[=CONTROL], as cp), or kept (-n), for single
// files and library runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "CliRunner.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace mirelto::testing;
using Files = std::map<std::string, std::string>;

constexpr const char* kProgram = "G49\n";
constexpr const char* kConverted = "G53\r\n";

// Sets an environment variable for the runs of one test; puts it back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class ReplaceTest : public ::testing::Test {
protected:
    void SetUp() override { root_ = FreshTestFolder("replace"); }
    void TearDown() override { fs::remove_all(root_); }

    void Fill(const Files& files) {
        fs::remove_all(root_);
        for (const auto& [name, bytes] : files) {
            fs::create_directories((root_ / name).parent_path());
            WriteFile(root_ / name, bytes);
        }
    }
    Files Tree() const {
        Files files;
        for (const auto& entry : fs::recursive_directory_iterator(root_))
            if (entry.is_regular_file())
                files[entry.path().lexically_relative(root_).string()] = ReadFile(entry.path());
        return files;
    }

    fs::path root_;
};

TEST_F(ReplaceTest, BackupControlsOfASingleFile) {
    struct Case {
        std::vector<std::string> args;
        const char* versionControl;  // $VERSION_CONTROL; nullptr unset
        const char* suffix;          // $SIMPLE_BACKUP_SUFFIX; nullptr unset
        Files before, after;
    };
    const Files old{{"B.NC", kProgram}, {"B.MIN", "old"}};
    auto with = [](Files files, const Files& more) {
        for (const auto& [name, bytes] : more) files[name] = bytes;
        return files;
    };
    const std::vector<Case> cases{
        {{}, nullptr, nullptr, old, with(old, {{"B.MIN", kConverted}})},
        {{"--backup=none"}, "numbered", nullptr, old, with(old, {{"B.MIN", kConverted}})},
        {{"--backup=off"}, nullptr, nullptr, old, with(old, {{"B.MIN", kConverted}})},
        {{"--backup=numbered"}, nullptr, nullptr, with(old, {{"B.MIN.~1~", "1"}}),
         with(old, {{"B.MIN", kConverted}, {"B.MIN.~1~", "1"}, {"B.MIN.~2~", "old"}})},
        {{"--backup=t"}, nullptr, nullptr, old, with(old, {{"B.MIN", kConverted}, {"B.MIN.~1~", "old"}})},
        {{"--backup=existing"}, nullptr, nullptr, old, with(old, {{"B.MIN", kConverted}, {"B.MIN~", "old"}})},
        {{"--backup=nil"}, nullptr, nullptr, with(old, {{"B.MIN.~3~", "3"}}),
         with(old, {{"B.MIN", kConverted}, {"B.MIN.~3~", "3"}, {"B.MIN.~4~", "old"}})},
        {{"--backup=simple"}, nullptr, nullptr, with(old, {{"B.MIN.~1~", "1"}}),
         with(old, {{"B.MIN", kConverted}, {"B.MIN.~1~", "1"}, {"B.MIN~", "old"}})},
        {{"--backup=never"}, nullptr, ".bak", old, with(old, {{"B.MIN", kConverted}, {"B.MIN.bak", "old"}})},
        {{"--backup"}, "numbered", nullptr, old, with(old, {{"B.MIN", kConverted}, {"B.MIN.~1~", "old"}})},
        {{"--backup"}, nullptr, nullptr, old, with(old, {{"B.MIN", kConverted}, {"B.MIN~", "old"}})},
        {{"--backup=numbered"}, nullptr, nullptr, {{"B.NC", kProgram}}, {{"B.NC", kProgram}, {"B.MIN", kConverted}}},
        {{"-o", "out/X.MIN", "--backup=simple"}, nullptr, nullptr, with(old, {{"out/X.MIN", "x"}}),
         with(old, {{"out/X.MIN", kConverted}, {"out/X.MIN~", "x"}})},
    };
    for (const Case& c : cases) {
        Fill(c.before);
        ScopedEnv control("VERSION_CONTROL", c.versionControl);
        ScopedEnv suffix("SIMPLE_BACKUP_SUFFIX", c.suffix);
        std::vector<std::string> args{"-q"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("B.NC");
        const CliRun run = RunCli(root_, args);
        const std::string label = ::testing::PrintToString(c.args);
        EXPECT_EQ(run.exitCode, 0) << label << run.err;
        EXPECT_EQ(run.err, "") << label;
        EXPECT_EQ(Tree(), c.after) << label;
    }
}

TEST_F(ReplaceTest, NoClobberSkipsAnExistingOutput) {
    for (const char* option : {"-n", "--no-clobber"}) {
        Fill({{"B.NC", kProgram}, {"B.MIN", "edited"}, {"C.NC", kProgram}});
        const CliRun run = RunCli(root_, {option, "B.NC", "C.NC"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "mirelto-cli: ./B.MIN exists: not replaced (--no-clobber)\n");
        EXPECT_EQ(run.out, "./C.MIN\nFile conversion is completed.\n");
        EXPECT_EQ(Tree(), (Files{{"B.NC", kProgram}, {"B.MIN", "edited"}, {"C.NC", kProgram}, {"C.MIN", kConverted}}));
    }
    // A device is written to, not replaced: there is nothing to keep.
    const CliRun run = RunCli(root_, {"-q", "-n", "-o", "/dev/null", "B.NC"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
}

TEST_F(ReplaceTest, UsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* versionControl;
        int exitCode;
        const char* said = "";  // in the message
    };
    const std::vector<Case> cases{
        {{"-n", "--backup", "B.NC"}, nullptr, 2},
        {{"--backup=numbered", "--no-clobber", "B.NC"}, nullptr, 2},
        {{"--backup=sometimes", "B.NC"}, nullptr, 2, "invalid CONTROL 'sometimes'"},
        {{"--backup=n", "B.NC"}, nullptr, 2},  // none, nil, numbered or never
        {{"--backup", "B.NC"}, "sometimes", 2, "invalid CONTROL 'sometimes'"},  // the variable's value, named
        {{"B.NC"}, "sometimes", 0},  // without --backup the variable is not read
    };
    for (const Case& c : cases) {
        Fill({{"B.NC", kProgram}, {"B.MIN", "old"}});
        ScopedEnv control("VERSION_CONTROL", c.versionControl);
        const CliRun run = RunCli(root_, c.args);
        const std::string label = ::testing::PrintToString(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << label << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << label << run.err;
        if (c.exitCode != 0) {
            EXPECT_EQ(ReadFile(root_ / "B.MIN"), "old") << label;
        }
    }
}

// "B.MIN~" is a program of this run too (its output is B.MIN): a simple
// backup of B.MIN would destroy it.
TEST_F(ReplaceTest, BackupNeverReplacesAProgramOfTheRun) {
    const Files before{{"B.NC", kProgram}, {"B.MIN", "old"}, {"B.MIN~", "G43H1\n"}};
    Fill(before);
    const CliRun run = RunCli(root_, {"-q", "--backup=simple", "B.NC", "B.MIN~"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("B.MIN: the backup "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("would replace a program of this run"), std::string::npos) << run.err;
    EXPECT_EQ(Tree(), before);
}

TEST_F(ReplaceTest, LibraryRuns) {
    const Files before{{"lib/A.NC", kProgram}, {"lib/B.NC", kProgram}, {"lib/B.MIN", "edited"}};
    {
        Fill(before);
        const CliRun run = RunCli(root_, {"-r", "-n", "--summary-json", "s.json", "lib"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("mirelto-cli: lib/B.MIN exists: not replaced (--no-clobber)\n"), std::string::npos)
            << run.err;
        EXPECT_NE(run.out.find("\n  skipped                       1\n"), std::string::npos) << run.out;
        EXPECT_EQ(ReadFile(root_ / "lib/B.MIN"), "edited");
        EXPECT_EQ(ReadFile(root_ / "lib/A.MIN"), kConverted);
        const nlohmann::json summary = nlohmann::json::parse(ReadFile(root_ / "s.json"));
        EXPECT_EQ(summary["converted"], 1);
        EXPECT_EQ(summary["skipped"], 1);
        for (const auto& file : summary["files"])
            EXPECT_EQ(file["status"], file["input"] == "lib/B.NC" ? "skipped" : "converted");
    }
    {
        Fill(before);
        const CliRun run = RunCli(root_, {"-q", "-r", "--backup=numbered", "lib"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        Files after = before;
        after["lib/A.MIN"] = kConverted;
        after["lib/B.MIN"] = kConverted;
        after["lib/B.MIN.~1~"] = "edited";
        EXPECT_EQ(Tree(), after);
    }
}

}  // namespace
