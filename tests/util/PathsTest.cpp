/*
 * Checks how paths split into folder, name and extension, and which strings count as directories.
 */
#include "util/Paths.h"

#include <gtest/gtest.h>

namespace mirelto {
namespace {

TEST(Paths, FollowLinuxRules) {
    EXPECT_EQ(GetBaseName("PROG.NC"), "PROG");
    EXPECT_EQ(GetBaseName("A.B.NC"), "A.B");
    EXPECT_EQ(GetBaseName("PROG"), "PROG");
    EXPECT_EQ(GetBaseName(".NC"), "");
    // The dot in x.y belongs to a folder, so it must not cut the name short.
    EXPECT_EQ(GetBaseName("/work/x.y/PROG"), "PROG");
    EXPECT_EQ(GetFileName("/work/PART1.NC"), "PART1.NC");
    EXPECT_EQ(GetFileName("PART1.NC"), "PART1.NC");
    PathParts parts;
    EXPECT_EQ(SplitPath("/work/A.B.NC", parts), "/work/A.B.NC");
    EXPECT_EQ(parts.folder, "/work/");
    EXPECT_EQ(parts.name, "A.B");
    EXPECT_EQ(parts.extension, ".NC");
    EXPECT_TRUE(IsDirectory("/"));
    EXPECT_FALSE(IsDirectory("/no/such/folder"));
    EXPECT_FALSE(IsDirectory(""));
    // On Linux this exists but is a file, so existence alone must not give true.
    EXPECT_FALSE(IsDirectory("/proc/self/status"));
}

}  // namespace
}  // namespace mirelto
