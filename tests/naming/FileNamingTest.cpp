#include "naming/FileNaming.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace mirelto {
namespace {

namespace fs = std::filesystem;

TEST(FileNaming, DroppedFile) {
    struct Case {
        const char *dropped, *folder, *input, *output, *inputPath, *outputPath;
    } cases[] = {
        {"/work/PART1.NC", "/work", "PART1.NC", "PART1.MIN", "/work/PART1.NC", "/work/PART1.MIN"},
        {"/work/PROG", "/work", "PROG", "PROG.MIN", "/work/PROG", "/work/PROG.MIN"},
        {"/work/A.B.NC", "/work", "A.B.NC", "A.B.MIN", "/work/A.B.NC", "/work/A.B.MIN"},
        {"/work/.NC", "/work", ".NC", ".MIN", "/work/.NC", "/work/.MIN"},
        {"/P.NC", "/", "P.NC", "P.MIN", "/P.NC", "/P.MIN"},
        {"P.NC", ".", "P.NC", "P.MIN", "./P.NC", "./P.MIN"},
        {"/no/such/dir/X.NC", "/no/such/dir", "X.NC", "X.MIN", "/no/such/dir/X.NC", "/no/such/dir/X.MIN"},
    };
    for (const Case& c : cases) {
        FileNames n = NamesForDrop(c.dropped);
        EXPECT_EQ(n.WorkingFolder, c.folder) << c.dropped;
        EXPECT_EQ(n.InputFileName, c.input) << c.dropped;
        EXPECT_EQ(n.OutputFileName, c.output) << c.dropped;
        EXPECT_EQ(n.InputPath, c.inputPath) << c.dropped;
        EXPECT_EQ(n.OutputPath, c.outputPath) << c.dropped;
    }
}

TEST(FileNaming, DroppedFolderMeansItsNcFile) {
    fs::path folder = fs::temp_directory_path() / "mirelto-naming-test";
    fs::create_directories(folder);
    for (std::string dropped : {folder.string(), folder.string() + "/"}) {
        FileNames n = NamesForDrop(dropped);
        EXPECT_EQ(n.WorkingFolder, folder.string());
        EXPECT_EQ(n.InputFileName, "NcFile.NC");
        EXPECT_EQ(n.OutputFileName, "NcFile.MIN");
        EXPECT_EQ(n.InputPath, folder.string() + "/NcFile.NC");
        EXPECT_EQ(n.OutputPath, folder.string() + "/NcFile.MIN");
    }
    fs::remove_all(folder);
}

TEST(FileNaming, LongPathsAreNeverCut) {
    std::string dropped = "/tmp/" + std::string(300, 'a') + "/PART.NC";
    EXPECT_EQ(NamesForDrop(dropped).InputPath, dropped);
}

}  // namespace
}  // namespace mirelto
