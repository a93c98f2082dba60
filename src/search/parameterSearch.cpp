#include "search/parameterSearch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "base/failure.h"
#include "base/printable.h"
#include "base/reportFile.h"
#include "base/settings.h"
#include "data/trainingPair.h"
#include "data/wordList.h"
#include "driver/trainOnePass.h"
#include "search/heldOutFold.h"
#include "search/sampling.h"
#include "search/trialWeights.h"
#include "tree/competition/competition.h"

namespace brantle {

namespace {

constexpr int stageCount = 21;
constexpr int trialsPerStage = 64;

// The sample file is made, under a unique name, by the first stage that draws
// a sample; a search that never samples needs no temporary folder. It is
// removed when the search ends, whether it ends well or with an error.
class sampleFile {
public:
    sampleFile() = default;
    sampleFile(const sampleFile&) = delete;
    sampleFile& operator=(const sampleFile&) = delete;
    ~sampleFile() {
        if (!path_.empty()) std::remove(path_.c_str());
    }

    // The file's name, making the file on first use. A search that cannot
    // make it cannot go on: an error with status -1.
    const char* path() {
        if (!path_.empty()) return path_.c_str();
        const char* tmpdir = std::getenv("TMPDIR");
        const std::string dir = tmpdir && *tmpdir ? tmpdir : "/tmp";
        std::string pattern = dir + "/brantle-sample-XXXXXX";
        int fd = mkstemp(pattern.data());
        if (fd < 0)
            throw error(errorKind::output,
                        formatted("Cannot create a sample file in %s: %s\n", dir.c_str(), std::strerror(errno)));
        close(fd);
        path_ = pattern;
        return path_.c_str();
    }

private:
    std::string path_;
};

// The name of a file the search appends to, or null when a symbolic link
// lies there: that is refused once, here, not at every trial.
const char* unlessLink(const runSettings& settings, const char* name) {
    struct stat info;
    if (!name || lstat(name, &info) != 0 || !S_ISLNK(info.st_mode)) return name;
    std::fprintf(settings.err, "Not appending to %s: it is a symbolic link\n", printable(name).c_str());
    return nullptr;
}

// Appends one entry to the parameter file, if there is one.
void appendLine(const runSettings& settings, const char* parametersPath, const std::string& text) {
    if (parametersPath) appendToReport(settings.err, parametersPath, text);
}

// Draws the stage's sample of the word list into the sample file; returns its name.
const char* drawSample(const runSettings& settings, sampleFile& file, const char* wordlistFile, double fraction,
                       const char* parametersPath) {
    FILE* in = std::fopen(wordlistFile, "r");
    if (!in) throw error(errorKind::input, formatted("Cannot open %s for reading\n", wordlistFile));
    sampleSizes sizes = countBlobsAndLines(in);
    if (settings.verbose) std::fprintf(settings.out, "blobs:%d lines %d\n", sizes.blobs, sizes.lines);
    appendLine(settings, parametersPath,
               formatted("%s: blobs=%d lines=%d fraction=%f\n", wordlistFile, sizes.blobs, sizes.lines, fraction));
    std::rewind(in);
    const char* sample = file.path();
    FILE* out = std::fopen(sample, "w");
    if (!out) {
        std::fclose(in);
        throw error(errorKind::output, formatted("Cannot write the sample file %s\n", sample));
    }
    sampleUnit unit = chooseSampleUnit(sizes, fraction);
    int blobsWritten = copySample(in, out, unit, fraction, sizes.last);
    // A sample cut short would be trained on as if it were whole.
    const bool readFailed = std::ferror(in) != 0;
    std::fclose(in);
    const bool writeFailed = std::ferror(out) != 0;
    if (std::fclose(out) != 0 || writeFailed || readFailed) {
        if (readFailed) throw error(errorKind::input, formatted("Cannot read %s\n", wordlistFile));
        throw error(errorKind::output, formatted("Cannot write the sample file %s\n", sample));
    }
    if (unit == sampleUnit::blobs) appendLine(settings, parametersPath, formatted("Read %d blobs\n", blobsWritten));
    int lines = countLineFeeds(sample);
    appendLine(settings, parametersPath, formatted("Read %d lines\n", lines));
    if (settings.verbose) {
        std::fprintf(settings.out, "reading %d lines\n", lines);
        std::fprintf(settings.out, "tmpnam %s\n", sample);
    }
    return sample;
}

struct trialResult {
    int count = 0;
    double weight = 0.0;
    double accuracy = 0.0;  // top-1 percent on the held-out fold, when there is one
};

// What every trial of one search shares.
struct searchRun {
    const runSettings& settings;
    competition& comp;
    const char* wordlistFile;
    const char* rulesPath;
    const char* columns;
    std::string nameTag;
    runState state;
};

// Only the last trial writes the rule and report files: every earlier
// trial's would be overwritten by a later one.
trialResult trainTrial(searchRun& search, const char* trainingFile, bool last, const heldOutFold* fold) {
    // Every trial reads its texts in the mode of the whole word list, decided
    // before the first trial (after the first sample, whose messages about an
    // unreadable list come first).
    if (!search.state.mode) {
        auto whole = readWordList(search.wordlistFile);
        search.state.mode = textModeOf(makePairs(*whole, search.columns));
    }
    auto list = readWordListAnnounced(trainingFile, search.settings.verbose, search.settings.out);
    runSettings settings = search.settings;
    settings.writeFiles = last;
    settings.keepRulesInMemory = fold != nullptr;
    passRequest trial;
    trial.nameTag = search.nameTag.c_str();
    trial.cutoff = 0;
    trial.rulesPath = search.rulesPath;
    trial.columns = search.columns;
    const passResult pass = trainOnePass(settings, search.comp, search.state, *list, trial);
    trialResult result{pass.ruleCount, pass.weightedRuleCount};
    if (fold && !pass.ruleFiles.empty()) result.accuracy = fold->accuracy(pass.ruleFiles.back(), *search.state.mode);
    return result;
}

}  // namespace

void runParameterSearch(const runSettings& settings, competition& comp, const searchRequest& request) {
    const char* const wordlistFile = request.wordListPath;
    const char* const columns = request.columns;
    const int32_t minPercent = request.minPercent;
    const int32_t maxPercent = request.maxPercent;
    const bool minimiseWeight = request.minimiseWeight;
    const bool rankByAccuracy = request.rankByAccuracy;
    const char* const parametersPath = unlessLink(settings, request.parametersPath);
    const char* const bestWeightsPath = unlessLink(settings, request.bestWeightsPath);
    const double base = minPercent > 0 ? std::pow(static_cast<double>(maxPercent) / minPercent, 0.05) : 0.0;
    searchRun search{
        settings, comp, wordlistFile, request.rulesPath, columns, settings.language() ? settings.language() : "", {}};
    searchWeights weights;
    sampleFile sample;
    // Ranking by accuracy: trials train on the sample without its held-out
    // fold, written to a file of its own.
    sampleFile trainingPart;
    std::optional<heldOutFold> fold;
    bool foldOfWholeList = false;
    const auto trialsRead = [&](const char* trainingFile) -> const char* {
        if (!rankByAccuracy) return trainingFile;
        const bool whole = trainingFile == wordlistFile;
        if (!(whole && foldOfWholeList)) fold.emplace(trainingFile, columns, trainingPart.path());
        foldOfWholeList = whole;
        return trainingPart.path();
    };
    const auto noteAccuracy = [&](const trialResult& r) {
        if (rankByAccuracy)
            appendLine(settings, parametersPath,
                       formatted("//held-out top-1 %f of %zu pairs\n", r.accuracy, fold->heldOutCount()));
    };

    int bestCount = 0, latestCount = 0;
    double bestWeight = 0.0, latestWeight = 0.0, bestAccuracy = 0.0;
    for (int p = 0; p < stageCount; ++p) {
        const char* trainingFile = wordlistFile;
        if (minPercent > 0) {
            double fraction = p == stageCount - 1 ? maxPercent * 0.01 : std::pow(base, p) * (minPercent * 0.01);
            if (fraction != 1.0) {
                trainingFile = trialsRead(drawSample(settings, sample, wordlistFile, fraction, parametersPath));
                if (p > 0)
                    for (int k = 0; k < 12; ++k) comp.weights[k] = weights.best[k];
                trialResult r = trainTrial(search, trainingFile, false, fold ? &*fold : nullptr);
                saveBestWeights(weights, comp, bestWeightsPath, r.count, r.weight, p, -1, settings.err);
                appendWeightBlock(comp, parametersPath, r.count, r.weight, settings.err);
                noteAccuracy(r);
                appendRowUse(comp, parametersPath, settings.suffixOnly, settings.err);
                bestCount = latestCount = r.count;
                bestWeight = latestWeight = r.weight;
                bestAccuracy = r.accuracy;
            }
        }
        if (trainingFile == wordlistFile) trainingFile = trialsRead(wordlistFile);
        for (int i = 0; i < trialsPerStage; ++i) {
            nextTrialWeights(weights, comp);
            appendLine(settings, parametersPath,
                       formatted("//iteration:%d.%d %s\n", p, i,
                                 rankByAccuracy   ? "accuracy"
                                 : minimiseWeight ? "weights"
                                                  : "count"));
            if (settings.verbose) std::fprintf(settings.out, "%d.%d ", p, i);
            trialResult r = trainTrial(search, trainingFile, p == stageCount - 1 && i == trialsPerStage - 1,
                                       fold ? &*fold : nullptr);
            if (bestCount == 0) {
                bestCount = r.count;
                bestWeight = r.weight;
                bestAccuracy = r.accuracy;
            } else {
                latestCount = r.count;
                latestWeight = r.weight;
                // By accuracy, ties go to fewer rules.
                bool accepted = rankByAccuracy
                                    ? r.accuracy > bestAccuracy || (r.accuracy == bestAccuracy && r.count <= bestCount)
                                : minimiseWeight ? r.weight <= bestWeight
                                                 : r.count <= bestCount;
                if (accepted) {
                    saveBestWeights(weights, comp, bestWeightsPath, r.count, r.weight, p, i, settings.err);
                    bestCount = r.count;
                    bestWeight = r.weight;
                    bestAccuracy = r.accuracy;
                }
            }
            appendWeightBlock(comp, parametersPath, r.count, r.weight, settings.err);
            noteAccuracy(r);
            if (settings.verbose)
                std::fprintf(settings.out, "\r%d %d %f %d %f           \n", i, bestCount, bestWeight, latestCount,
                             latestWeight);
            appendRowUse(comp, parametersPath, settings.suffixOnly, settings.err);
        }
    }
}

}  // namespace brantle
