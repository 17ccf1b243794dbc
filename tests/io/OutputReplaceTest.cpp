// How a finished output takes the place of an existing one: the backup
// controls and names of cp, no-clobber, and the free names for "Keep both".
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "TempFolderTest.h"
#include "io/OutputReplace.h"
#include "util/Errors.h"

namespace mirelto {
namespace {

using testing::TempFolderTest;

TEST(BackupControlTest, WordsAndUnambiguousBeginnings) {
    const std::map<std::string, std::optional<BackupControl>> words{
        {"none", BackupControl::None},         {"off", BackupControl::None},
        {"numbered", BackupControl::Numbered}, {"t", BackupControl::Numbered},
        {"existing", BackupControl::Existing}, {"nil", BackupControl::Existing},
        {"simple", BackupControl::Simple},     {"never", BackupControl::Simple},
        {"num", BackupControl::Numbered},      {"ex", BackupControl::Existing},
        {"s", BackupControl::Simple},          {"no", BackupControl::None},
        {"n", std::nullopt},  // none, nil, numbered, never
        {"ne", BackupControl::Simple},                {"", std::nullopt},
        {"numberedx", std::nullopt},           {"NONE", std::nullopt},
    };
    for (const auto& [word, control] : words) EXPECT_EQ(ParseBackupControl(word), control) << word;
}

class OutputReplaceTest : public TempFolderTest {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // A finished conversion, as the temporary file it leaves.
    std::string Finished(const std::string& bytes) { return Write(".B.MIN.mirelto-test", bytes); }
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            files[entry.path().filename().string()] = Read(entry.path().string());
        return files;
    }
};

TEST_F(OutputReplaceTest, BackupsAsCpNamesThem) {
    struct Case {
        BackupControl control;
        std::map<std::string, std::string> before, after;
    };
    const std::vector<Case> cases{
        {BackupControl::None, {{"B.MIN", "old"}}, {{"B.MIN", "new"}}},
        {BackupControl::Simple, {{"B.MIN", "old"}, {"B.MIN.~1~", "1"}},
         {{"B.MIN", "new"}, {"B.MIN~", "old"}, {"B.MIN.~1~", "1"}}},
        {BackupControl::Simple, {{"B.MIN", "old"}, {"B.MIN~", "older"}}, {{"B.MIN", "new"}, {"B.MIN~", "old"}}},
        {BackupControl::Numbered, {{"B.MIN", "old"}}, {{"B.MIN", "new"}, {"B.MIN.~1~", "old"}}},
        {BackupControl::Numbered, {{"B.MIN", "old"}, {"B.MIN.~2~", "2"}, {"B.MIN.~10~", "10"}, {"B.MIN.~x~", "x"}},
         {{"B.MIN", "new"}, {"B.MIN.~2~", "2"}, {"B.MIN.~10~", "10"}, {"B.MIN.~x~", "x"}, {"B.MIN.~11~", "old"}}},
        {BackupControl::Existing, {{"B.MIN", "old"}}, {{"B.MIN", "new"}, {"B.MIN~", "old"}}},
        {BackupControl::Existing, {{"B.MIN", "old"}, {"B.MIN.~1~", "1"}},
         {{"B.MIN", "new"}, {"B.MIN.~1~", "1"}, {"B.MIN.~2~", "old"}}},
        {BackupControl::Numbered, {}, {{"B.MIN", "new"}}},  // nothing to keep
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        for (const auto& [name, bytes] : c.before) Write(name, bytes);
        ReplaceOptions options;
        options.backup = c.control;
        EXPECT_TRUE(PlaceOutput(Finished("new"), Path("B.MIN"), options, ""));
        EXPECT_EQ(Files(), c.after) << static_cast<int>(c.control) << " with " << c.before.size() << " files";
    }
}

TEST_F(OutputReplaceTest, NoClobberKeepsAnExistingOutput) {
    ReplaceOptions options;
    options.noClobber = true;
    const std::string temporary = Finished("new");
    EXPECT_TRUE(PlaceOutput(temporary, Path("B.MIN"), options, ""));
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"B.MIN", "new"}}));
    EXPECT_FALSE(PlaceOutput(Finished("newer"), Path("B.MIN"), options, ""));
    EXPECT_EQ(Read(Path("B.MIN")), "new");
}

// The run's programs, as the library run knows them, reduced to one path.
struct OnePathProgram : RunPrograms {
    explicit OnePathProgram(std::string program) : path(std::move(program)) {}
    bool IsProgram(const std::string& other) const override { return other == path; }
    std::string path;
};

// A backup name that is a program of the run (the one converted, or another)
// stops the replace before anything is touched.
TEST_F(OutputReplaceTest, BackupNeverReplacesAProgramOfTheRun) {
    for (bool ownInput : {true, false}) {
        Write("B.MIN", "old");
        const std::string program = Write("B.MIN~", "G49\n");
        ReplaceOptions options;
        options.backup = BackupControl::Simple;
        if (!ownInput) options.programs = std::make_shared<OnePathProgram>(program);
        EXPECT_THROW(PlaceOutput(Finished("new"), Path("B.MIN"), options, ownInput ? program : Path("A.NC")),
                     BackupError);
        EXPECT_EQ(Read(Path("B.MIN")), "old");
        EXPECT_EQ(Read(program), "G49\n");
    }
}

TEST_F(OutputReplaceTest, NextFreeNameForKeepingBoth) {
    EXPECT_EQ(NextFreeName(Path("B.MIN")), Path("B.MIN"));
    Write("B.MIN", "edited");
    EXPECT_EQ(NextFreeName(Path("B.MIN")), Path("B (2).MIN"));
    Write("B (2).MIN", "kept");
    EXPECT_EQ(NextFreeName(Path("B.MIN")), Path("B (3).MIN"));
    std::filesystem::create_symlink("nowhere", dir_ / "B (3).MIN");  // a broken link is taken too
    EXPECT_EQ(NextFreeName(Path("B.MIN")), Path("B (4).MIN"));
}

}  // namespace
}  // namespace mirelto
