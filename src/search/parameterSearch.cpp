#include "search/parameterSearch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/settings.h"
#include "data/trainingPair.h"
#include "data/wordList.h"
#include "driver/training.h"
#include "search/sampling.h"
#include "search/trialWeights.h"
#include "tree/comp/comp.h"

namespace brantle {

namespace {

constexpr int stageCount = 21;
constexpr int trialsPerStage = 64;

// The sample file is made, under a unique name, by the first stage that draws
// a sample; a search that never samples needs no temporary folder. It is
// removed at the end of the search and, when a pass ends the program early,
// by an exit handler.
std::string samplePath;

void removeSampleFile() {
    if (!samplePath.empty()) std::remove(samplePath.c_str());
    samplePath.clear();
}

// The sample file's name, making the file on first use. A search that cannot
// make it cannot go on: the program ends with a message and status -1.
const char* sampleFile() {
    if (!samplePath.empty()) return samplePath.c_str();
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string dir = tmpdir && *tmpdir ? tmpdir : "/tmp";
    std::string pattern = dir + "/brantle-sample-XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        std::fprintf(stderr, "Cannot create a sample file in %s: %s\n", dir.c_str(), std::strerror(errno));
        std::exit(-1);
    }
    close(fd);
    static bool removalRegistered = false;
    if (!removalRegistered) removalRegistered = std::atexit(removeSampleFile) == 0;
    samplePath = pattern;
    return samplePath.c_str();
}

// Appends one formatted entry to the parameter file, if there is one.
__attribute__((format(printf, 2, 3))) void appendLine(const char* parmstxt, const char* fmt, ...) {
    FILE* f = parmstxt ? std::fopen(parmstxt, "a") : nullptr;
    if (!f) return;
    va_list args;
    va_start(args, fmt);
    std::vfprintf(f, fmt, args);
    va_end(args);
    std::fclose(f);
}

// Draws the stage's sample of the word list into the sample file; returns its name.
const char* drawSample(const char* wordlistFile, double fraction, const char* parmstxt) {
    FILE* in = std::fopen(wordlistFile, "r");
    if (!in) {
        std::fprintf(stderr, "Cannot open %s for reading\n", wordlistFile);
        std::exit(-1);
    }
    sampleSizes sizes = countBlobsAndLines(in);
    if (verbose) std::printf("blobs:%d lines %d\n", sizes.blobs, sizes.lines);
    appendLine(parmstxt, "%s: blobs=%d lines=%d fraction=%f\n", wordlistFile, sizes.blobs, sizes.lines,
               fraction);
    std::rewind(in);
    const char* sample = sampleFile();
    FILE* out = std::fopen(sample, "w");
    if (!out) {
        std::fclose(in);
        std::fprintf(stderr, "Cannot write the sample file %s\n", sample);
        std::exit(-1);
    }
    sampleUnit unit = chooseSampleUnit(sizes, fraction);
    int blobsWritten = copySample(in, out, unit, fraction, sizes.last);
    // A sample cut short would be trained on as if it were whole.
    const bool readFailed = std::ferror(in) != 0;
    std::fclose(in);
    const bool writeFailed = std::ferror(out) != 0;
    if (std::fclose(out) != 0 || writeFailed || readFailed) {
        if (readFailed)
            std::fprintf(stderr, "Cannot read %s\n", wordlistFile);
        else
            std::fprintf(stderr, "Cannot write the sample file %s\n", sample);
        std::exit(-1);
    }
    if (unit == sampleUnit::blobs) appendLine(parmstxt, "Read %d blobs\n", blobsWritten);
    int lines = countLineFeeds(sample);
    appendLine(parmstxt, "Read %d lines\n", lines);
    if (verbose) {
        std::printf("reading %d lines\n", lines);
        std::printf("tmpnam %s\n", sample);
    }
    return sample;
}

struct passResult {
    int count = 0;
    double weight = 0.0;
};

passResult trainPass(const char* wordlistFile, const char* trainingFile, const std::string& nameTag,
                     const char* flexrules, const char* columns, std::optional<textMode>& mode) {
    passResult r;
    if (!mode) {
        auto whole = readWordList(wordlistFile);
        mode = textModeOf(makePairs(*whole, columns));
    }
    auto list = readWordListAnnounced(trainingFile, verbose);
    trainOnePass(*list, nameTag.c_str(), 0, flexrules, columns, passFiles{}, r.count, r.weight, mode);
    return r;
}

}  // namespace

void runParameterSearch(const char* wordlistFile, const char* extra, const char* flexrules,
                        const char* columns, int32_t minPercent, int32_t maxPercent,
                        bool minimiseWeight, const char* parmstxt, const char* besttxt) {
    const double base = minPercent > 0 ? std::pow(static_cast<double>(maxPercent) / minPercent, 0.05) : 0.0;
    const std::string nameTag = extra ? extra : "";
    // Every trial reads its texts in the mode of the whole word list, decided
    // before the first trial (after the first sample, whose messages about an
    // unreadable list come first).
    std::optional<textMode> mode;

    int bestCount = 0, latestCount = 0;
    double bestWeight = 0.0, latestWeight = 0.0;
    for (int p = 0; p < stageCount; ++p) {
        const char* trainingFile = wordlistFile;
        if (minPercent > 0) {
            double fraction = p == stageCount - 1 ? maxPercent * 0.01 : std::pow(base, p) * (minPercent * 0.01);
            if (fraction != 1.0) {
                trainingFile = drawSample(wordlistFile, fraction, parmstxt);
                if (p > 0)
                    for (int k = 0; k < 12; ++k) competitionWeights[k] = bestWeights[k];
                passResult r = trainPass(wordlistFile, trainingFile, nameTag, flexrules, columns, mode);
                saveBestWeights(besttxt, r.count, r.weight, p, -1);
                appendWeightBlock(parmstxt, r.count, r.weight);
                appendRowUse(parmstxt);
                bestCount = latestCount = r.count;
                bestWeight = latestWeight = r.weight;
            }
        }
        for (int i = 0; i < trialsPerStage; ++i) {
            nextTrialWeights();
            appendLine(parmstxt, "//iteration:%d.%d %s\n", p, i, minimiseWeight ? "weights" : "count");
            if (verbose) std::printf("%d.%d ", p, i);
            passResult r = trainPass(wordlistFile, trainingFile, nameTag, flexrules, columns, mode);
            if (bestCount == 0) {
                bestCount = r.count;
                bestWeight = r.weight;
            } else {
                latestCount = r.count;
                latestWeight = r.weight;
                bool accepted = minimiseWeight ? r.weight <= bestWeight : r.count <= bestCount;
                if (accepted) {
                    saveBestWeights(besttxt, r.count, r.weight, p, i);
                    bestCount = r.count;
                    bestWeight = r.weight;
                }
            }
            appendWeightBlock(parmstxt, r.count, r.weight);
            if (verbose)
                std::printf("\r%d %d %f %d %f           \n", i, bestCount, bestWeight, latestCount, latestWeight);
            appendRowUse(parmstxt);
        }
    }
    removeSampleFile();
}

}  // namespace brantle
