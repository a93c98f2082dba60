/*
 * Draws a smaller word list from a large one in two passes over the same stream.
 * countBlobsAndLines measures the input, chooseSampleUnit picks the coarsest unit that still
 * yields more than one piece, and copySample copies evenly spaced units. The caller has to rewind
 * the input between counting and copying.
 */
#include "search/sampling.h"

#include <climits>

namespace brantle {

namespace {

// Counts of files beyond INT_MAX units stay at INT_MAX instead of overflowing.
inline void countUp(int& n) {
    if (n < INT_MAX) ++n;
}

}  // namespace

sampleSizes countBlobsAndLines(FILE* in) {
    sampleSizes s;
    int prev = 0;
    for (int c; (c = std::getc(in)) != EOF;) {
        if (c == '\n') {
            // Two line feeds in a row mark an empty line and so a new blob. "a\nb\n\nc\n" gives 2
            // blobs and 3 lines.
            if (prev == '\n')
                countUp(s.blobs);
            else if (prev != 0)
                countUp(s.lines);
        }
        prev = c;
    }
    if (prev == 0) s.blobs = 0;
    s.last = prev;
    return s;
}

sampleUnit chooseSampleUnit(const sampleSizes& sizes, double fraction) {
    // The comparison is strict: 10 blobs at 0.05 give 0.5, so lines are tried, and 400 lines give
    // 20, which is enough.
    if (sizes.blobs * fraction > 1.0) return sampleUnit::blobs;
    if (sizes.lines * fraction > 1.0) return sampleUnit::lines;
    return sampleUnit::whole;
}

int copySample(FILE* in, FILE* out, sampleUnit unit, double fraction, int last) {
    double r = fraction;
    // With a line feed as last, an empty line at the very start of the input already counts as a
    // blob boundary.
    int prev = last;
    int written = 0;
    switch (unit) {
        case sampleUnit::blobs:
            // An accumulator: r grows by fraction per blob, and a blob is
            // copied while r is at least 1. Empty lines are not copied.
            written = 1;
            for (int c; (c = std::getc(in)) != EOF; prev = c) {
                if (c == '\n' && prev == '\n') {
                    if (r >= 1.0) {
                        countUp(written);
                        r -= 1.0;
                    }
                    // Added at each boundary, whether or not the blob was copied. At 0.25, r runs
                    // 0.25, 0.5, 0.75, 1.0, so the fourth blob is the first one copied.
                    r += fraction;
                } else if (c == '\n') {
                    if (r >= 1.0 && prev != 0) std::putc(c, out);
                } else if (r >= 1.0) {
                    std::putc(c, out);
                }
            }
            break;
        case sampleUnit::lines:
            for (int c; (c = std::getc(in)) != EOF;) {
                if (r >= 1.0) std::putc(c, out);
                if (c == '\n') {
                    // r is lowered after the line feed has been written, so a chosen line is
                    // copied complete with its ending.
                    if (r >= 1.0) r -= 1.0;
                    r += fraction;
                }
            }
            break;
        case sampleUnit::whole:
            for (int c; (c = std::getc(in)) != EOF;) std::putc(c, out);
            break;
    }
    return written;
}

int countLineFeeds(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return 0;
    int n = 0;
    for (int c; (c = std::getc(f)) != EOF;)
        if (c == '\n') countUp(n);
    std::fclose(f);
    return n;
}

}  // namespace brantle
