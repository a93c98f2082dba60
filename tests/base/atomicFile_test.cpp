#include "base/atomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/temporaryFiles.h"
#include "support/scratch.h"

namespace brantle {
namespace {

using testing_support::tempFolder;

// Every temporary file the writer announces, and whether it is gone again.
class recordingRegistry : public temporaryFileRegistry {
public:
    void made(const std::string& temporary, const std::string& finalName) override {
        madeFiles.push_back(temporary);
        finals.push_back(finalName);
        // Once true this stays true, so a single announcement that came too late is still seen at
        // the end of the test.
        existedWhenMade = existedWhenMade || std::filesystem::exists(temporary);
    }
    void done(const std::string& temporary) override { doneFiles.push_back(temporary); }
    std::vector<std::string> madeFiles, finals, doneFiles;
    bool existedWhenMade = false;
};

std::vector<std::string> names(const tempFolder& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        found.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; sorting makes the result comparable with a literal
    // list.
    std::sort(found.begin(), found.end());
    return found;
}

TEST(atomicFile, ReplacesTheFileOnlyWhenCommitted) {
    tempFolder folder;
    const std::string path = folder.write("rules", "earlier");
    recordingRegistry registry;
    {
        atomicFile file(path, &registry);
        ASSERT_TRUE(file.opened());
        EXPECT_TRUE(file.write("half"));
        EXPECT_EQ(folder.read("rules"), "earlier");
        EXPECT_EQ(names(folder).size(), 2u) << "the temporary file lies beside";
    }  // not committed: discarded
    EXPECT_EQ(folder.read("rules"), "earlier");
    EXPECT_EQ(names(folder), std::vector<std::string>{"rules"});
    {
        atomicFile file(path, &registry);
        EXPECT_TRUE(file.write("new rules"));
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(folder.read("rules"), "new rules");
    EXPECT_EQ(names(folder), std::vector<std::string>{"rules"});
    // Announced before it existed, then done with, each time.
    EXPECT_FALSE(registry.existedWhenMade);
    // Equal vectors mean the same names in the same order, so the discarded file must be reported
    // done just like the committed one.
    EXPECT_EQ(registry.madeFiles, registry.doneFiles);
    EXPECT_EQ(registry.finals, (std::vector<std::string>{path, path}));
    EXPECT_NE(registry.madeFiles[0], registry.madeFiles[1]);
}

TEST(atomicFile, ALinkIsReplacedNotWrittenThrough) {
    tempFolder folder;
    const std::string target = folder.write("target", "not to be touched");
    // The link has to exist before the write, and its target holds other text, so writing through
    // it would show up in the target.
    ASSERT_EQ(symlink(target.c_str(), folder.file("link").c_str()), 0);
    std::string failure;
    EXPECT_TRUE(writeFileAtomically(folder.file("link"), "own bytes", nullptr, failure)) << failure;
    EXPECT_EQ(folder.read("target"), "not to be touched");
    EXPECT_FALSE(std::filesystem::is_symlink(folder.file("link")));
    EXPECT_EQ(folder.read("link"), "own bytes");
}

TEST(atomicFile, FailuresKeepTheSystemsReason) {
    tempFolder folder;
    ASSERT_EQ(mkdir(folder.file("dir").c_str(), 0700), 0);
    const struct {
        std::string path;
        bool opens;
        std::string failure;
    } cases[] = {
        {"/dev/full", true, "/dev/full: No space left on device"},
        {folder.file("dir"), true, folder.file("dir") + ": Is a directory"},
        {folder.file("missing/rules"), false, folder.file("missing/rules") + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.path == "/dev/full" && !std::filesystem::exists("/dev/full")) continue;
        atomicFile file(c.path, nullptr);
        EXPECT_EQ(file.opened(), c.opens);
        // The result is ignored on purpose: this also runs on a file that did not open, and the
        // commit must still fail with the first reason kept.
        file.write(std::string(1 << 16, 'x'));
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.failure(), c.failure);
    }
    // The directory made at the start is the sole entry left, so the failed commit onto it removed
    // its temporary file.
    EXPECT_EQ(names(folder), std::vector<std::string>{"dir"});
}

// Many small writes through the stream, as the rule and pair writers make
// them, on a device that refuses every block: each write after the first
// failure is refused too, the stream stays sound, and the failure is the
// device's.
TEST(atomicFile, AStreamOnAFullDeviceFailsEveryLaterWriteCleanly) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const size_t line : {size_t{7}, size_t{4095}, size_t{70000}}) {
        SCOPED_TRACE(line);
        atomicFile file("/dev/full", nullptr);
        ASSERT_TRUE(file.opened());
        const std::string text(line, 'r');
        for (int k = 0; k < 2000; ++k) std::fprintf(file.stream(), "%s\t%d\n", text.c_str(), k);
        EXPECT_TRUE(std::ferror(file.stream()));
        EXPECT_FALSE(file.write("more"));
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.failure(), "/dev/full: No space left on device");
    }
}

// A file size limit that a write passes half-way, as a disk fills in the
// middle of a block: the part that fits is taken, the rest fails, and the
// stream reports that without taking more (SIGXFSZ ignored: the write
// fails with EFBIG).
TEST(atomicFile, AWriteCutShortByTheDiskFailsTheFile) {
    tempFolder folder;
    const std::string path = folder.write("rules", "earlier");
    struct rlimit limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const struct rlimit before = limit;
    void (*const previous)(int) = signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = 120000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    for (const size_t size : {size_t{127076}, size_t{150000}, size_t{1} << 20}) {
        SCOPED_TRACE(size);
        atomicFile file(path, nullptr);
        EXPECT_FALSE(file.write(std::string(size, 'x')) && file.write(std::string(5000, 'y')));
        for (int k = 0; k < 1000; ++k) std::fprintf(file.stream(), "line %d\n", k);
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.failure(), path + ": File too large");
    }
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(folder.read("rules"), "earlier");
    EXPECT_EQ(names(folder), std::vector<std::string>{"rules"});
}

}  // namespace
}  // namespace brantle
