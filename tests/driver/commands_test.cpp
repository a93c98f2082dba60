// The file copy that stands in for a shell's "copy".
#include "driver/commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support.h"

namespace brantle::driver_testing {
namespace {

TEST(CopyFile, CopiesEveryByteAndReplacesTheTarget) {
    tempFolder folder;
    std::string bytes("\0\n\r\xff rules", 10);
    for (int i = 0; i < 20000; ++i) bytes += static_cast<char>(i * 7);  // spans several blocks
    folder.write("from", bytes);
    folder.write("to", "an older and much longer file than the one copied onto it" + std::string(200000, 'x'));
    EXPECT_TRUE(copyFile(folder.file("from"), folder.file("to")));
    EXPECT_EQ(folder.read("to"), bytes);
}

TEST(CopyFile, MissingSourceLeavesTheTargetAlone) {
    tempFolder folder;
    folder.write("to", "kept");
    EXPECT_FALSE(copyFile(folder.file("missing"), folder.file("to")));
    EXPECT_EQ(folder.read("to"), "kept");
    EXPECT_FALSE(copyFile(folder.file("missing"), folder.file("new")));
    EXPECT_FALSE(folder.has("new"));
}

// A copy that could not be written whole is removed, so that it cannot later
// be renamed over good rules. The target is a link to a full device; only the
// link goes.
TEST(CopyFile, CopyThatFailsWhileWritingIsRemoved) {
    if (!exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    tempFolder folder;
    folder.write("from", std::string(100000, 'r'));
    ASSERT_EQ(symlink("/dev/full", folder.file("to").c_str()), 0);
    EXPECT_FALSE(copyFile(folder.file("from"), folder.file("to")));
    EXPECT_FALSE(folder.has("to"));
    EXPECT_TRUE(exists("/dev/full"));
}

}  // namespace
}  // namespace brantle::driver_testing
