#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "output/ruleFiles.h"
#include "support/scratch.h"

namespace brantle {
namespace {

using testing_support::readFile;
using compactRuleFileTest = testing_support::inTempFolder;

// Converts text into "out.lem" the way the rule file writer does: the text
// file is open for reading and writing and positioned at its end.
bool convert(const std::string& text, const char* compactName = "out.lem") {
    FILE* textFile = std::tmpfile();
    EXPECT_NE(textFile, nullptr);
    std::fwrite(text.data(), 1, text.size(), textFile);
    FILE* compact = std::fopen(compactName, "wb");
    EXPECT_NE(compact, nullptr);
    bool ok = compactRuleFile(textFile, compact);
    std::fclose(textFile);
    return ok;
}

struct record {
    int32_t offset;
    std::string content;  // without the line feed and padding
    size_t size;
};

// Splits a compact file into its records; every record must be well formed.
std::vector<record> records(const std::string& bytes) {
    std::vector<record> result;
    size_t at = 0;
    while (at < bytes.size()) {
        EXPECT_EQ(at % 4, 0u);
        EXPECT_LE(at + 8, bytes.size());
        uint32_t value = 0;
        for (int b = 0; b < 4; ++b) value |= uint32_t(uint8_t(bytes[at + b])) << (8 * b);
        size_t end = bytes.find('\n', at + 4);
        EXPECT_NE(end, std::string::npos);
        size_t size = (end - at - 4 + 8) & ~size_t{3};
        for (size_t p = end; p < at + size; ++p) EXPECT_EQ(bytes[p], '\n');
        result.push_back({static_cast<int32_t>(value), bytes.substr(at + 4, end - at - 4), size});
        at += size;
    }
    return result;
}

TEST_F(compactRuleFileTest, RootWithTwoChildren) {
    ASSERT_TRUE(convert("0\t\t\t\t\n1\t\t\ted\t\n1\t\t\ties\ty\n"));
    const unsigned char expected[32] = {
        0x00, 0x00, 0x00, 0x00, 0x09, 0x09, 0x09, 0x0A,                          // root
        0x0C, 0x00, 0x00, 0x00, 0x09, 0x09, 0x65, 0x64, 0x09, 0x0A, 0x0A, 0x0A,  // -ed
        0x00, 0x00, 0x00, 0x00, 0x09, 0x09, 0x69, 0x65, 0x73, 0x09, 0x79, 0x0A,  // -ies
    };
    EXPECT_EQ(readFile("out.lem"), std::string(reinterpret_cast<const char*>(expected), 32));
}

TEST_F(compactRuleFileTest, RecordsArePaddedToMultiplesOfFour) {
    const struct {
        size_t contentLength;
        size_t recordSize;
    } cases[] = {{0, 8}, {1, 8}, {3, 8}, {4, 12}, {6, 12}, {7, 12}, {8, 16}, {11, 16}, {12, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentLength);
        // Tabs in the content are copied like any other byte.
        std::string content(c.contentLength, 'x');
        if (c.contentLength > 2) content[1] = '\t';
        ASSERT_TRUE(convert("0\t" + content + "\n"));
        const std::string bytes = readFile("out.lem");
        ASSERT_EQ(bytes.size(), c.recordSize);
        EXPECT_EQ(bytes.substr(0, 4), std::string(4, '\0'));
        EXPECT_EQ(bytes.substr(4, c.contentLength), content);
        EXPECT_EQ(bytes.substr(4 + c.contentLength), std::string(c.recordSize - 4 - c.contentLength, '\n'));
    }
}

TEST_F(compactRuleFileTest, SiblingOffsetSpansTheSubtree) {
    // root -> A (with child A1) -> B
    ASSERT_TRUE(convert("0\t\t\t\t\n1\t\t\ta\t\n2\t\t\tlonger\t\n1\t\t\tb\t\n"));
    const std::vector<record> r = records(readFile("out.lem"));
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].offset, 0);
    EXPECT_EQ(r[1].offset, static_cast<int32_t>(r[1].size + r[2].size));
    EXPECT_EQ(r[2].offset, 0);
    EXPECT_EQ(r[3].offset, 0);
    EXPECT_EQ(r[2].content, "\t\tlonger\t");
}

TEST_F(compactRuleFileTest, ABranchEndsWhenAShallowerNodeFollows) {
    // Depth 3 node, then depth 2: the depth-2 node links to the earlier
    // depth-2 node, and the later depth-3 node does not link to the child of
    // an earlier sibling.
    const char* text =
        "0\tr\n"
        "1\ta\n"
        "2\tb\n"
        "3\tc\n"
        "2\td\n"
        "3\te\n"
        "1\tf\n";
    ASSERT_TRUE(convert(text));
    const std::vector<record> r = records(readFile("out.lem"));
    ASSERT_EQ(r.size(), 7u);
    const int32_t offsets[] = {0, 40, 16, 0, 0, 0, 0};
    for (size_t k = 0; k < 7; ++k) EXPECT_EQ(r[k].offset, offsets[k]) << "record " << k;
}

// A next sibling of record k is the first later record at depth <= depth(k),
// provided it is at the same depth.
std::vector<int64_t> referenceOffsets(const std::vector<int>& depths, const std::vector<size_t>& sizes) {
    std::vector<int64_t> start(depths.size() + 1, 0);
    for (size_t k = 0; k < depths.size(); ++k) start[k + 1] = start[k] + static_cast<int64_t>(sizes[k]);
    std::vector<int64_t> offsets(depths.size(), 0);
    for (size_t k = 0; k < depths.size(); ++k)
        for (size_t j = k + 1; j < depths.size(); ++j)
            if (depths[j] <= depths[k]) {
                if (depths[j] == depths[k]) offsets[k] = start[j] - start[k];
                break;
            }
    return offsets;
}

TEST_F(compactRuleFileTest, RandomTreesDeeperThanFiftyLevels) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // A pre-order walk: each depth at most one more than the one before.
        std::vector<int> depths{0};
        std::string text = "0\t\t\t\t\n";
        const int lines = 300;
        for (int k = 1; k < lines; ++k) {
            int depth = depths.back() + 1;
            if (random() % 5 == 0) depth = std::max(1, depths.back() - static_cast<int>(random() % 5));
            depths.push_back(depth);
            text += std::to_string(depth) + "\t" + std::string(random() % 9, 'a') + "\t" +
                    std::string(random() % 5, 'b') + "\n";
        }
        ASSERT_GT(*std::max_element(depths.begin(), depths.end()), 49);
        ASSERT_TRUE(convert(text));
        const std::vector<record> r = records(readFile("out.lem"));
        ASSERT_EQ(r.size(), depths.size());
        std::vector<size_t> sizes;
        for (const record& x : r) sizes.push_back(x.size);
        const std::vector<int64_t> expected = referenceOffsets(depths, sizes);
        for (size_t k = 0; k < r.size(); ++k) ASSERT_EQ(r[k].offset, expected[k]) << "record " << k;
    }
}

TEST_F(compactRuleFileTest, ASiblingPastDepthFortyNineIsLinked) {
    std::string text;
    for (int d = 0; d <= 60; ++d) text += std::to_string(d) + "\tx\n";
    text += "60\ty\n";
    ASSERT_TRUE(convert(text));
    const std::vector<record> r = records(readFile("out.lem"));
    ASSERT_EQ(r.size(), 62u);
    EXPECT_EQ(r[60].offset, 8);
    EXPECT_EQ(r[59].offset, 0);
}

TEST_F(compactRuleFileTest, FailuresAreReported) {
    // A write that cannot reach the disk.
    EXPECT_FALSE(convert("0\t\t\t\t\n1\t\t\ted\t\n", "/dev/full"));

    // A text shorter than its file position cannot be read back whole; no records.
    FILE* text = std::tmpfile();
    ASSERT_NE(text, nullptr);
    std::fputs("0\t\t\t\t\n", text);
    std::fseek(text, 100, SEEK_SET);
    FILE* compact = std::fopen("short.lem", "wb");
    ASSERT_NE(compact, nullptr);
    EXPECT_FALSE(compactRuleFile(text, compact));
    std::fclose(text);
    EXPECT_EQ(readFile("short.lem"), "");
}

TEST_F(compactRuleFileTest, AnEmptyTextGivesAnEmptyFile) {
    EXPECT_TRUE(convert(""));
    EXPECT_EQ(readFile("out.lem"), "");
}

}  // namespace
}  // namespace brantle
