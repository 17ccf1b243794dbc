// The record of what Mirelto wrote into an output: kept in an extended
// attribute, or aside in the data folder where there are none, and what a
// later change to the output does to it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "TempFolderTest.h"
#include "io/OutputRecord.h"
#include "io/TextFile.h"

namespace mirelto {
namespace {

// Where the record goes: true, the attribute; false, the data folder.
class OutputRecordTest : public testing::TempFolderTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        SetAttributesUsable(GetParam());
    }
    void TearDown() override {
        SetAttributesUsable(true);
        ::unsetenv("XDG_DATA_HOME");
        TempFolderTest::TearDown();
    }
    // The output as the conversion writes it.
    std::string Convert(const std::string& name, const std::vector<std::string>& lines) {
        const std::string path = (dir_ / name).string();
        OutputFile output(path, "UTF-8");
        for (const std::string& line : lines) output.AddLine(line);
        output.Commit();
        return path;
    }
    static bool HasAttribute(const std::string& path) {
        return ::getxattr(path.c_str(), kRecordAttribute, nullptr, 0) > 0;
    }
};

TEST_P(OutputRecordTest, KeptWhereTheFileSystemAllows) {
    const std::string path = Convert("B.MIN", {"G53", "M30"});
    EXPECT_EQ(CheckOutput(path), OutputState::AsWritten);
    EXPECT_EQ(HasAttribute(path), GetParam());
    EXPECT_EQ(std::filesystem::exists(AsideRecordPath(path)), !GetParam());
    // Another name for the same file finds the same record.
    EXPECT_EQ(CheckOutput((dir_ / "." / "B.MIN").string()), OutputState::AsWritten);
}

// An output written in many pieces and emptied on the way (the first "%")
// is recorded as it stands.
TEST_P(OutputRecordTest, RecordOfAnOutputWrittenInPiecesAndEmptied) {
    const std::string path = (dir_ / "L.MIN").string();
    {
        OutputFile output(path, "UTF-8");
        const std::string line(100, 'X');
        for (int i = 0; i < 30000; ++i) output.AddLine(line);  // written out several times
        output.Clear();
        for (int i = 0; i < 20000; ++i) output.AddLine(line + std::to_string(i));
        output.Commit();
    }
    EXPECT_EQ(CheckOutput(path), OutputState::AsWritten);
}

TEST(WrittenDigest, TheBytesSinceTheLastRestart) {
    WrittenDigest digest;
    digest.Add("dropped", 7);
    digest.Restart();
    digest.Add("a", 1);
    digest.Add("bc", 2);
    EXPECT_EQ(digest.Size(), 3u);
    EXPECT_EQ(digest.Finish(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

struct Change {
    const char* what;
    std::function<void(const std::string& path)> make;
    OutputState state;
};

TEST_P(OutputRecordTest, ChangesDecidedBySizeAndContent) {
    const std::vector<Change> changes{
        {"a line added", [](const std::string& p) { std::ofstream(p, std::ios::app) << "M30\r\n"; },
         OutputState::Changed},
        {"one byte changed, the time kept (cp -p)",
         [](const std::string& p) {
             struct stat before {};
             ::stat(p.c_str(), &before);
             std::fstream(p, std::ios::in | std::ios::out | std::ios::binary).put('X');
             const struct timespec times[2] = {before.st_atim, before.st_mtim};
             ::utimensat(AT_FDCWD, p.c_str(), times, 0);
         },
         OutputState::Changed},
        {"only touched", [](const std::string& p) { ::utimensat(AT_FDCWD, p.c_str(), nullptr, 0); },
         OutputState::AsWritten},
        {"removed", [](const std::string& p) { std::filesystem::remove(p); }, OutputState::Missing},
        {"written again by another tool",
         [](const std::string& p) {
             std::filesystem::remove(p);
             std::ofstream(p, std::ios::binary) << "G49\r\nM30\r\n";
         },
         OutputState::Changed},
    };
    for (const Change& change : changes) {
        const std::string path = Convert("B.MIN", {"G53", "M30"});
        change.make(path);
        EXPECT_EQ(CheckOutput(path), change.state) << change.what;
    }
}

// Runs side by side (threads here) share the data folder: each record ends
// whole, and no temporary file of the store is left.
TEST_P(OutputRecordTest, ConcurrentWritersLeaveWholeRecords) {
    constexpr int kWriters = 4;
    std::vector<std::jthread> writers;
    for (int t = 0; t < kWriters; ++t)
        writers.emplace_back([this, t] {
            for (int i = 0; i < 20; ++i) Convert("B" + std::to_string(t) + ".MIN", {"G53", std::to_string(i)});
        });
    writers.clear();
    for (int t = 0; t < kWriters; ++t)
        EXPECT_EQ(CheckOutput((dir_ / ("B" + std::to_string(t) + ".MIN")).string()), OutputState::AsWritten);
    const std::filesystem::path data = dir_ / "data" / "mirelto";
    std::ptrdiff_t files = 0;
    if (std::filesystem::exists(data))
        files = std::distance(std::filesystem::directory_iterator(data), std::filesystem::directory_iterator());
    EXPECT_EQ(files, GetParam() ? 0 : kWriters);
}

INSTANTIATE_TEST_SUITE_P(Store, OutputRecordTest, ::testing::Bool(),
                         [](const auto& store) { return store.param ? "Attribute" : "DataFolder"; });

}  // namespace
}  // namespace mirelto
