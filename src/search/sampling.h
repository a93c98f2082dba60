#pragma once
#include <cstdio>

namespace brantle {

struct sampleSizes {
    int blobs = 1;  // groups of lines between empty lines; 0 for an empty file
    int lines = 0;  // line feeds that end a non-empty line
    int last = 0;   // the file's last character (0 for an empty file)
};

// Counts the blobs and lines of an open text file from its current position.
sampleSizes countBlobsAndLines(FILE* in);

enum class sampleUnit { blobs, lines, whole };

// Which unit a sample of the given fraction is drawn in.
sampleUnit chooseSampleUnit(const sampleSizes& sizes, double fraction);

// Copies about fraction of the units of in to out, spread evenly. When
// sampling blobs it returns the count that the search logs: 1 plus each empty
// line reached while a blob was being copied (else 0). last is the character
// the blob sampler takes as the one before the first.
int copySample(FILE* in, FILE* out, sampleUnit unit, double fraction, int last);

// Line feeds in a file (0 when it cannot be opened).
int countLineFeeds(const char* path);

}  // namespace brantle
