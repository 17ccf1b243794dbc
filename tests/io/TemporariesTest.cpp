// The temporary outputs a conversion leaves beside its target, and which of
// them the next one removes: only those whose process has gone.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "TempFolderTest.h"
#include "io/TextFile.h"

namespace {

namespace fs = std::filesystem;
using mirelto::OutputFile;

class TemporariesTest : public mirelto::testing::TempFolderTest {
protected:
    std::set<std::string> Listing() const {
        std::set<std::string> names;
        for (auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
        return names;
    }
};

// A process that has certainly ended.
pid_t GonePid() {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(TemporariesTest, OnlyThoseOfGoneProcessesAreRemoved) {
    const std::string gone = std::to_string(GonePid()), own = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool kept;
    } cases[] = {
        {".P.MIN.mirelto-" + gone + "-a1B2c3", false},  // killed part-way
        {".Q.MIN.mirelto-" + gone + "-a1B2c3", false},  // another output's, in the same folder
        {".P.MIN.mirelto-" + own + "-d4E5f6", true},    // another thread's, just made
        {".P.MIN.mirelto-1-d4E5f6", true},              // a process still running
        {".P.MIN.mirelto-g7H8i9", false},               // the older form, not locked
        {".P.MIN.mirelto-j0K1l2", true},                // the older form, locked
        {"P.MIN", true},
        {"notes.mirelto-" + gone + "-a1B2c3", true},    // not hidden: not ours
        {".P.MIN.mirelto-" + gone + "-a1B2", true},     // not the form mkostemp makes
    };
    for (const Case& c : cases) Write(c.name, "part of a program");
    const int locked = ::open((dir_ / ".P.MIN.mirelto-j0K1l2").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(locked, LOCK_EX), 0);

    std::set<std::string> expected;
    for (const Case& c : cases)
        if (c.kept) expected.insert(c.name);
    {
        OutputFile output((dir_ / "P.MIN").string(), "UTF-8");
        std::set<std::string> during = Listing();
        std::vector<std::string> added;
        std::set_difference(during.begin(), during.end(), expected.begin(), expected.end(),
                            std::back_inserter(added));
        ASSERT_EQ(added.size(), 1u) << "the listing holds what should have gone";
        EXPECT_EQ(added[0].rfind(".P.MIN.mirelto-" + own + "-", 0), 0u) << added[0];
        EXPECT_EQ(added[0].size(), (".P.MIN.mirelto-" + own + "-XXXXXX").size()) << added[0];
    }
    ::close(locked);
    EXPECT_EQ(Listing(), expected);
}

}  // namespace

namespace {

// An output whose name fits fits its temporary too, whatever its length:
// the temporary is made, marked as ours, and the output takes its place.
TEST_F(TemporariesTest, ALongNameFitsItsTemporary) {
    for (size_t length : {200u, 230u, 251u, 255u}) {
        const std::string name = std::string(length - 4, 'P') + ".MIN";
        const std::string path = (dir_ / name).string();
        {
            OutputFile output(path, "UTF-8");
            const std::set<std::string> during = Listing();
            ASSERT_EQ(during.size(), 1u) << length;
            EXPECT_NE(during.begin()->find(OutputFile::kTemporaryMark), std::string::npos) << length;
            output.AddLine("M30");
            ASSERT_TRUE(output.Commit()) << length;
        }
        EXPECT_EQ(Listing(), std::set<std::string>{name}) << length;
        fs::remove(path);
    }
}

}  // namespace
