/*
 * Checks the packed upper-case table in three ways: the rules its entries keep, the exact content
 * of entries at both ends, and the lookup's result for each code point up to 0x10FFFF. The first
 * two decode entries with unpack; the last uses only toUpperCodePoint and a mapping list on disk,
 * and is skipped if that list cannot be opened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <string>

#include "unicode/utf8.h"

namespace brantle {
namespace {

// The length is the distance to the last code point, so both ends belong to the range: 0x61 with
// 25 ends at 0x7A. Kind 0 is a single code point, 1 a full run, 2 a run where every second one is
// mapped.
struct Range {
    uint32_t start, length, kind;
    int32_t delta;
    bool operator==(const Range&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages.
void PrintTo(const Range& r, std::ostream* os) {
    *os << std::hex << "U+" << r.start << std::dec << " length " << r.length << " kind " << r.kind
        << " delta " << r.delta;
}

Range unpack(const upperCaseEntry& e) {
    // The delta is a 20-bit two's complement number above the two kind bits. For 0x003FFF81 the
    // shift gives 0xFFFE0; its top bit is set, so 0x100000 is taken off, leaving -32.
    const uint32_t raw = (e.word1 >> 2) & 0xFFFFF;
    const int32_t delta = (raw & 0x80000) ? static_cast<int32_t>(raw) - 0x100000 : static_cast<int32_t>(raw);
    return {e.word0 & 0x1FFFFF, e.word0 >> 21, e.word1 & 3, delta};
}

TEST(UpperCaseTable, ShapeAndEndMarker) {
    // Fatal on failure, because the indexes below rely on this size.
    ASSERT_EQ(upperCaseTableSize, 159);
    const upperCaseEntry& end = upperCaseTable[158];
    EXPECT_EQ(end.word0, 0xFFFFFu);
    EXPECT_EQ(end.word1, 0u);

    // The a-z entry, packed.
    EXPECT_EQ(upperCaseTable[0].word0, 0x03200061u);
    EXPECT_EQ(upperCaseTable[0].word1, 0x003FFF81u);

    uint32_t previousLast = 0;
    uint32_t longest = 0;
    for (int i = 0; i < 158; ++i) {
        const Range r = unpack(upperCaseTable[i]);
        SCOPED_TRACE(testing::PrintToString(r));
        // Kind and delta fill 22 bits; the rest must stay zero.
        EXPECT_EQ(upperCaseTable[i].word1 >> 22, 0u);
        EXPECT_LE(r.kind, 2u);
        EXPECT_EQ(r.kind == 0, r.length == 0) << "only single entries have length 0";
        if (r.kind == 2) {
            // Both ends of an alternating run are mapped, so their distance is even: 0x101 with 46
            // ends at 0x12F.
            EXPECT_EQ(r.length % 2, 0u);
        }
        EXPECT_NE(r.delta, 0);
        if (i > 0) {
            EXPECT_GT(r.start, previousLast) << "sorted, not overlapping";
        }
        previousLast = r.start + r.length;
        longest = std::max(longest, r.length);
    }
    EXPECT_LT(previousLast, 0xFFFFFu);
    EXPECT_EQ(longest, 148u);
}

TEST(UpperCaseTable, FirstAndLastRanges) {
    const Range first[] = {
        {0x61, 25, 1, -32}, {0xB5, 0, 0, 743}, {0xE0, 22, 1, -32}, {0xF8, 6, 1, -32},
        {0xFF, 0, 0, 121},  {0x101, 46, 2, -1}, {0x131, 0, 0, -232},
    };
    for (int i = 0; i < 7; ++i) EXPECT_EQ(unpack(upperCaseTable[i]), first[i]) << "entry " << i;
    const Range last[] = {{0xA7A1, 8, 2, -1}, {0xFF41, 25, 1, -32}, {0x10428, 39, 1, -40}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(unpack(upperCaseTable[155 + i]), last[i]) << "entry " << 155 + i;
}

// Every code point against the mapping list of the Unicode 6.0.0 data.
TEST(UpperCaseTable, AgreesWithTheUnicodeData) {
    const std::string path = std::string(BRANTLE_SHARED_DATA) + "/unicode-6.0.0-simple-uppercase.txt";
    std::ifstream in(path);
    if (!in) GTEST_SKIP() << "no mapping list at " << path;
    std::map<int32_t, int32_t> upper;
    std::string line;
    while (std::getline(in, line)) {
        unsigned from = 0, to = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%x;%x", &from, &to), 2) << line;
        upper[static_cast<int32_t>(from)] = static_cast<int32_t>(to);
    }
    ASSERT_EQ(upper.size(), 1046u);
    int mismatches = 0;
    // Stops after ten mismatches, so a broken table does not flood the output.
    for (int32_t c = 0; c <= 0x10FFFF && mismatches < 10; ++c) {
        const auto found = upper.find(c);
        // A code point missing from the list must map to itself, which also catches mappings the
        // table has in excess.
        const int32_t expected = found == upper.end() ? c : found->second;
        if (toUpperCodePoint(c) != expected) {
            ++mismatches;
            ADD_FAILURE() << std::hex << "U+" << c << " gives U+" << toUpperCodePoint(c) << ", expected U+"
                          << expected;
        }
    }
}

}  // namespace
}  // namespace brantle
