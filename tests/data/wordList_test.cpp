/*
 * Checks how a word list file is read into one buffer with an index of its data lines, what is
 * printed on the way, and which errors stop the reading. A data line has a tab and ends with a
 * line feed; everything else stays in the buffer but gets no index entry. Failures arrive as
 * exceptions that carry a message and an exit status, which failureOf turns into a pair that can
 * be compared.
 */
#include "data/wordList.h"

#include "brantle/error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/settings.h"
#include "dataFixture.h"

namespace brantle::testing {
namespace {

class WordListTest : public InTempDir {};

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<long> lineStarts;  // offsets of the data lines
};

TEST_F(WordListTest, IndexesExactlyTheLinesWithATabBeforeTheirLineFeed) {
    // In "a b\n\n\tx\nc\td\n" the first line fills offsets 0 to 3 and the empty one offset 4.
    // Neither has a tab, so the index starts with 5 and 8.
    const std::vector<LineCase> cases = {
        {"one line", "a\tb\n", {0}},
        {"last line without line feed", "a\tb\nc\td", {0}},
        {"only an unterminated line", "c\td", {}},
        {"space is no tab, empty lines", "a b\n\n\tx\nc\td\n", {5, 8}},
        {"line starting with a tab", "\tb\n", {0}},
        {"carriage returns stay", "a\tb\r\nc\td\r\n", {0, 5}},
        {"zero bytes and invalid UTF-8", std::string("a\0\tb\n\xC3\t\xFF\n", 9), {0, 5}},
        {"tab after the last line feed", "x\n\t", {}},
        {"empty file", "", {}},
        {"only line feeds", "\n\n\n", {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = listOf(c.bytes);
        ASSERT_EQ(list->size, static_cast<int32_t>(c.bytes.size()));
        EXPECT_EQ(std::string(list->buffer.begin(), list->buffer.end()), c.bytes);
        // One past the last byte read, so end minus the buffer's start is the size.
        EXPECT_EQ(list->end, list->buffer.data() + list->size);
        ASSERT_EQ(list->lineCount, static_cast<int32_t>(c.lineStarts.size()));
        // The loop below indexes lines by the expected number, so a wrong size has to stop the
        // test first.
        ASSERT_EQ(list->lines.size(), c.lineStarts.size());
        for (size_t i = 0; i < c.lineStarts.size(); ++i)
            EXPECT_EQ(list->lines[i] - list->buffer.data(), c.lineStarts[i]) << "line " << i;
    }
}

TEST_F(WordListTest, VerboseRunPrintsTheLineCountsAndThePath) {
    // Only two of the four lines count: "not data" has no tab, and the last has no line feed.
    writeFile("list.txt", "a\tb\nnot data\n\tc\nd\te");
    ::testing::internal::CaptureStdout();
    auto list = readWordListAnnounced("list.txt", true, stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "line 2\nline 2 read\nlist.txt:");
    EXPECT_EQ(list->lineCount, 2);
}

TEST_F(WordListTest, QuietRunPrintsNothing) {
    writeFile("list.txt", "a\tb\n");
    ::testing::internal::CaptureStdout();
    readWordList("list.txt");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(WordListTest, LongLinesAreKeptWhole) {
    const std::string longWord(100000, 'x');
    auto list = listOf(longWord + "\t" + longWord + "\nz\tz\n");
    ASSERT_EQ(list->lineCount, 2);
    // The first line takes 100000 + 1 + 100000 + 1 bytes, with its tab and line feed, so the
    // second starts at 200002.
    EXPECT_EQ(list->lines[1] - list->buffer.data(), 200002);
}

// The message and status of the error that reading the file throws.
std::pair<std::string, int> failureOf(const char* path) {
    try {
        readWordList(path);
    } catch (const error& e) {
        return {e.what(), e.exitStatus()};
    }
    // Reached when nothing was thrown; the empty message then fails the comparison in the calling
    // test.
    return {"", 0};
}

TEST_F(WordListTest, MissingFileEndsTheRunWithMinusOne) {
    EXPECT_EQ(failureOf("no-such-file.txt"), std::make_pair(std::string("reading input file no-such-file.txt FAILED\n"), -1));
}

TEST_F(WordListTest, FileOf2GiBIsRefusedBeforeReading) {
    {
        // The block closes the stream, so the file exists and is no longer open when it is
        // resized.
        std::ofstream create("huge.txt", std::ios::binary);
    }
    std::error_code error;
    // 2147483648 bytes is the smallest size refused, one more than a signed 32-bit number can
    // hold. The error code keeps a failed resize from throwing, so the test can skip itself.
    std::filesystem::resize_file("huge.txt", uint64_t{1} << 31, error);  // sparse: takes no disk space
    if (error) GTEST_SKIP() << "cannot make a sparse 2 GiB file here: " << error.message();
    EXPECT_EQ(failureOf("huge.txt"),
              std::make_pair(std::string("input file huge.txt is too large: a word list must be smaller than 2 GiB\n"), -1));
}

}  // namespace
}  // namespace brantle::testing
