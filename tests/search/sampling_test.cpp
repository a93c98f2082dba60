#include "search/sampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace brantle {
namespace {

// A read-only stream over the bytes of text.
struct memoryInput {
    explicit memoryInput(const std::string& text) : bytes(text) {
        // fmemopen may refuse a size of 0
        file = bytes.empty() ? std::tmpfile() : fmemopen(bytes.data(), bytes.size(), "r");
    }
    ~memoryInput() {
        if (file) std::fclose(file);
    }
    std::string bytes;
    FILE* file = nullptr;
};

sampleSizes sizesOf(const std::string& text) {
    memoryInput in(text);
    return countBlobsAndLines(in.file);
}

struct sampleResult {
    std::string text;
    int written = 0;
};

// Counts the text and draws a sample of it the way the search does.
sampleResult drawn(const std::string& text, double fraction) {
    memoryInput in(text);
    sampleSizes sizes = countBlobsAndLines(in.file);
    std::rewind(in.file);
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    sampleResult r;
    r.written = copySample(in.file, out, chooseSampleUnit(sizes, fraction), fraction, sizes.last);
    std::fclose(out);
    r.text.assign(buffer, size);
    std::free(buffer);
    return r;
}

const std::string twoBlobs = "a\tb\nc\td\n\ne\tf\n";

TEST(SampleCounting, BlobsAndLinesOfSmallLists) {
    struct Case {
        std::string text;
        int blobs, lines;
    } cases[] = {
        {twoBlobs, 2, 3},
        {"", 0, 0},
        {"a\tb", 1, 0},               // no line feed at the end
        {"a\tb\n", 1, 1},
        {"a\tb\n\n\nc\td\n", 3, 2},   // each further empty line starts a blob
        {"\na\tb\n", 1, 1},           // an empty first line is no line and no blob
        {"a\tb\n\n", 2, 1},           // a closing empty line opens an empty blob
    };
    for (const Case& c : cases) {
        sampleSizes s = sizesOf(c.text);
        EXPECT_EQ(s.blobs, c.blobs) << c.text;
        EXPECT_EQ(s.lines, c.lines) << c.text;
        EXPECT_EQ(s.last, c.text.empty() ? 0 : static_cast<unsigned char>(c.text.back())) << c.text;
    }
}

TEST(SampleUnit, BlobsThenLinesThenTheWholeList) {
    const sampleSizes sizes = sizesOf(twoBlobs);  // 2 blobs, 3 lines
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double fraction;
        sampleUnit unit;
    } cases[] = {
        {0.6, sampleUnit::blobs},  // 1.2 blobs
        {0.5, sampleUnit::lines},  // exactly 1 blob is not enough; 1.5 lines
        {1.0, sampleUnit::blobs},
        {0.3, sampleUnit::whole},  // 0.9 lines
        {0.0, sampleUnit::whole},  // a base of 0
        {-0.01, sampleUnit::whole},
        {nan, sampleUnit::whole},  // a base that is not a number
    };
    for (const Case& c : cases) EXPECT_EQ(chooseSampleUnit(sizes, c.fraction), c.unit) << c.fraction;
}

TEST(SampleCopy, WorkedExamples) {
    struct Case {
        std::string text;
        double fraction;
        std::string sample;
        int written;
    } cases[] = {
        // The first blob is skipped; the empty line between blobs is not copied.
        {twoBlobs, 0.6, "e\tf\n", 1},
        {twoBlobs, 1.0, "a\tb\nc\td\ne\tf\n", 2},
        {"a\tA\nb\tB\n\nc\tC\n\nd\tD\n\ne\tE\n", 0.5, "c\tC\ne\tE\n", 2},
        // Lines: every second line, starting with the second.
        {"a\tA\nb\tB\nc\tC\nd\tD\n", 0.5, "b\tB\nd\tD\n", 0},
        // The line sampler takes an empty line as a line like any other.
        {twoBlobs, 0.4, "\n", 0},
        // Too small for a single unit: the whole list.
        {twoBlobs, 0.3, twoBlobs, 0},
        {twoBlobs, std::numeric_limits<double>::quiet_NaN(), twoBlobs, 0},
        // The blob sampler starts with the file's last character as the one
        // before the first, so a leading empty line ends a (first, empty) blob.
        {"\na\tA\n\nb\tB\n", 0.6, "a\tA\n", 2},
    };
    for (const Case& c : cases) {
        sampleResult r = drawn(c.text, c.fraction);
        EXPECT_EQ(r.text, c.sample) << c.text << " at " << c.fraction;
        EXPECT_EQ(r.written, c.written) << c.text << " at " << c.fraction;
    }
}

// Ten units (lines, or blobs of two lines) numbered 0..9.
std::string numberedLines() {
    std::string text;
    for (int k = 0; k < 10; ++k) text += "w" + std::to_string(k) + "\tl\n";
    return text;
}
std::string numberedBlobs() {
    std::string text;
    for (int k = 0; k < 10; ++k) {
        if (k > 0) text += "\n";
        text += "w" + std::to_string(k) + "\tl\nv" + std::to_string(k) + "\tl\n";
    }
    return text;
}

// Units 0..9 that occur in a sample (by their "w<k>" line).
std::vector<int> unitsIn(const std::string& sample) {
    std::vector<int> units;
    for (int k = 0; k < 10; ++k)
        if (sample.find("w" + std::to_string(k) + "\t") != std::string::npos) units.push_back(k);
    return units;
}

// With fraction a/8 the accumulator copies unit k exactly when the integer
// part of (k + 1) * a / 8 exceeds that of k * a / 8: about fraction of the
// units, evenly spread, and never the first unit while fraction is below 1.
TEST(SampleCopy, WhichUnitsAreCopied) {
    for (int eighths = 1; eighths <= 8; ++eighths) {
        const double fraction = eighths / 8.0;
        std::vector<int> expected;
        for (int k = 0; k < 10; ++k)
            if ((k + 1) * eighths / 8 > k * eighths / 8) expected.push_back(k);
        if (eighths < 8) {
            ASSERT_NE(expected.front(), 0);
        }

        sampleResult lines = drawn(numberedLines(), fraction);
        EXPECT_EQ(unitsIn(lines.text), expected) << "lines at " << fraction;

        sampleResult blobs = drawn(numberedBlobs(), fraction);
        EXPECT_EQ(unitsIn(blobs.text), expected) << "blobs at " << fraction;
        // A copied blob keeps both its lines, and no empty line is copied.
        EXPECT_EQ(blobs.text.find("\n\n"), std::string::npos);
        for (int k : expected) EXPECT_NE(blobs.text.find("v" + std::to_string(k) + "\t"), std::string::npos);
        EXPECT_EQ(std::count(blobs.text.begin(), blobs.text.end(), '\n'), 2 * static_cast<long>(expected.size()));
    }
}

}  // namespace
}  // namespace brantle
