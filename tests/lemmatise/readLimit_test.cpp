// Files that never end or are too large for a rule file are refused while
// they are read; an evaluation list that gives no pair says so.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "lemmatise/ruleFile.h"
#include "lemmatise/support.h"
#include "support/program.h"

namespace brantle {
namespace {

using testing::compactFile;
using testing::writeFile;
using testing_support::runProgram;

using readLimit = testing::inTempDir;

TEST_F(readLimit, EndlessAndOversizedInputsAreRefusedWhileReading) {
    // 4096 bytes exceed the limit of 1000 passed to readWholeFile below, so this regular file must
    // be refused for its size alone.
    writeFile("big", std::string(4096, '\n'));
    // The pipe must exist before the fork, or the child's fopen in "wb" mode could create a
    // regular file of that name.
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    // A writer that never stops: only the limit ends the reading.
    const pid_t writer = fork();
    if (writer == 0) {
        // Opening a FIFO for writing blocks until a reader opens it, so the child waits here while
        // the first two cases run.
        FILE* out = std::fopen("pipe", "wb");
        const std::string block(1 << 12, 'x');
        while (out && std::fwrite(block.data(), 1, block.size(), out) == block.size()) {
        }
        // Leaves without running the test's destructors or exit handlers, which belong to the
        // parent process.
        _exit(0);
    }
    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {"/dev/zero", "/dev/zero: not a regular file"},
        {"big", "big: larger than 1000 bytes"},
        {"pipe", "pipe: larger than 1000 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string bytes;
        std::string error;
        EXPECT_FALSE(readWholeFile(c.path, bytes, error, 1000));
        EXPECT_EQ(error, c.message);
        // A pipe has no size to ask for, so its excess shows only after bytes were read; none of
        // them may reach the caller.
        EXPECT_TRUE(bytes.empty());
    }
    int status = 0;
    // Returns only once the reading end is closed: a descriptor left open by readWholeFile would
    // hang the test here.
    waitpid(writer, &status, 0);  // its pipe lost its reader: SIGPIPE ended it
}

// Standard input is read to its end through the same limit: a stream over
// it is refused once the limit is passed, one within it is read whole.
TEST_F(readLimit, StreamsAreReadWithinTheLimit) {
    std::string text(4096, 'x');
    for (const size_t limit : {size_t{1000}, size_t{4096}}) {
        SCOPED_TRACE(limit);
        FILE* f = fmemopen(text.data(), text.size(), "rb");
        ASSERT_NE(f, nullptr);
        std::string bytes = "kept:";
        std::string error;
        const bool read = readWholeStream(f, "standard input", bytes, error, limit + 5);
        std::fclose(f);
        if (limit < text.size()) {
            EXPECT_FALSE(read);
            EXPECT_EQ(error, "standard input: larger than 1005 bytes");
            EXPECT_TRUE(bytes.empty());
        } else {
            EXPECT_TRUE(read) << error;
            EXPECT_EQ(bytes, "kept:" + text);
        }
    }
}

TEST_F(readLimit, ProgramsRefuseADeviceAsRuleFile) {
    writeFile("ed.lem", compactFile({{0, "^:$", "^:$"}, {1, "^:ed$", "^:$"}}));
    const struct {
        std::vector<std::string> argv;
        std::string err;
    } cases[] = {
        {{BRANTLE_LEMMATISE, "/dev/zero"}, "brantle-lemmatise: /dev/zero: not a regular file\n"},
        {{BRANTLE_RULEMELD, "ed.lem", "/dev/zero", "out"}, "rulemeld: /dev/zero: not a regular file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argv[0]);
        const auto r = runProgram(c.argv, "walked\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        // In the rulemeld case the first input is valid, so this checks that a refused second one
        // leaves no output behind.
        EXPECT_FALSE(std::filesystem::exists("out"));
    }
}

TEST_F(readLimit, AnEvaluationListWithoutPairsSaysSo) {
    writeFile("ed.lem", compactFile({{0, "^:$", "^:$"}, {1, "^:ed$", "^:$"}}));
    writeFile("words.txt", "walked\twalk\n");
    writeFile("notabs.txt", "walked walk\n");
    const auto good = runProgram({BRANTLE_LEMMATISE, "-e", "-b", "ed.lem", "words.txt"});
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.err, "");
    // The line holds a space but no tab, so it gives no pair; that earns a message, yet the status
    // stays 0.
    const auto none = runProgram({BRANTLE_LEMMATISE, "-e", "-b", "ed.lem", "notabs.txt"});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.err, "brantle-lemmatise: no training pairs in notabs.txt; check the column option\n");
}

}  // namespace
}  // namespace brantle
