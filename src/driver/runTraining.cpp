#include <cstdio>
#include <ctime>
#include <string>

#include "base/counters.h"
#include "base/settings.h"
#include "data/wordList.h"
#include "driver/commands.h"
#include "driver/training.h"
#include "lemmatise/meld.h"

namespace brantle {

namespace {

// The pass files: the pass digit replaces the first character.
struct passNames {
    std::string nextTraining = "__nexttrain";
    std::string done = "__done";
    std::string combined = "__combined";
    std::string disambiguationTraining = "__disambtrain";
};

// The process clock in whole milliseconds.
long long processMilliseconds() {
    return static_cast<long long>(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

double secondsSince(long long startMilliseconds) {
    return static_cast<double>(processMilliseconds() - startMilliseconds) / 1000.0;
}

void appendStatistics(const runSettings& settings, const std::string& nameTag, long long start,
                      int32_t linksLeft) {
    FILE* f = std::fopen(settings.file("statistics_" + nameTag + ".txt").c_str(), "ab");
    if (!f) return;
    std::fprintf(f, "%-28s%d\n", "VertexPointerCount", linksLeft);
    for (const InstanceCounter& c : instanceCounters) std::fprintf(f, "%-28s%d\n", c.label, c.value->load());
    double seconds = secondsSince(start);
    std::fprintf(f, "%2.1f seconds\n", seconds);
    std::fclose(f);
    if (settings.verbose) std::fprintf(settings.out, "%2.1f seconds\n", seconds);
}

// The steps of combining, announced as the commands they stand for.
class combiner {
public:
    explicit combiner(const runSettings& settings) : settings_(settings) {}

    void announce(const std::string& command) const {
        if (settings_.verbose) std::fprintf(settings_.out, "%s\n", command.c_str());
    }

    bool copy(const std::string& from, const std::string& to) const {
        announce("copy " + from + " " + to);
        return copyFile(from, to);
    }

    // Merges in this process what the rulemeld program would; a failure is
    // reported as rulemeld reports it.
    bool meld(const std::string& first, const std::string& second, const std::string& output) const {
        announce("rulemeld " + first + " " + second + " " + output);
        std::string error;
        if (meldRuleFiles(first, second, output, error)) return true;
        std::fputs(error.c_str(), settings_.err);  // rulemeld's whole line
        return false;
    }

private:
    const runSettings& settings_;
};

// Keeps copies of this pass's rule files and merges them into the "_ambi" files.
void combineRuleFiles(const runSettings& settings, const char* flexrules, int32_t cutoff, int pass) {
    const combiner steps(settings);
    if (flexrules) {
        const std::string f = flexrules;
        for (int j = 0; j <= cutoff; ++j) {
            const std::string cut = std::to_string(j);
            const std::string ruleFile = f + cut;
            const std::string passCopy = f + "_" + cut + std::to_string(pass);
            const std::string accumulated = f + cut + "_ambi";
            if (!steps.copy(ruleFile, passCopy)) return;
            bool ok = pass == 1 ? steps.copy(ruleFile, accumulated) : steps.meld(accumulated, passCopy, accumulated);
            if (!ok) return;
        }
        return;
    }
    const std::string combined = settings.file("rules.lem");
    if (pass == 1) {
        // rules.lem is a left-over of an earlier run: it goes first, so that no
        // stale file looks current when this run has no rules_01.lem.
        if (settings.verbose) std::fprintf(settings.out, "del rules.lem\nren rules_01.lem rules.lem\n");
        std::remove(combined.c_str());
        std::rename(settings.file("rules_01.lem").c_str(), combined.c_str());
    } else {
        const std::string next = settings.file("rules.lem2");
        if (!steps.meld(combined, settings.file("rules_0" + std::to_string(pass) + ".lem"), next)) return;
        // Renaming over the old file keeps this run's first-pass rules when
        // the combined file is missing.
        if (settings.verbose) std::fprintf(settings.out, "del rules.lem\nren rules.lem2 rules.lem\n");
        std::rename(next.c_str(), combined.c_str());
    }
}

void settleFinalNames(const char* flexrules, int32_t cutoff) {
    if (!flexrules || cutoff < 0) return;
    const std::string f = flexrules;
    if (cutoff == 0) {
        std::remove(f.c_str());
        std::rename((f + "0_ambi").c_str(), f.c_str());
    } else {
        // F0 ... Fc are this run's files: renaming over them keeps them when
        // an "_ambi" file is missing.
        for (int j = 0; j <= cutoff; ++j)
            std::rename((f + std::to_string(j) + "_ambi").c_str(), (f + std::to_string(j)).c_str());
    }
    for (int j = 0; j <= cutoff; ++j) {
        for (int b = 1;; ++b) {
            const std::string copy = f + "_" + std::to_string(j) + std::to_string(b);
            if (std::remove(copy.c_str()) != 0) break;
        }
    }
}

}  // namespace

trainingReport runTraining(const runSettings& settings, competition& comp, const char* wordlistFile, int32_t cutoff,
                           const char* flexrules, const char* columns, bool keepRuleFiles) {
    passNames names;
    const long long start = processMilliseconds();
    runState state;
    trainingReport report;

    for (int pass = 1; pass <= 2; ++pass) {
        const char digit = static_cast<char>('0' + pass);
        names.done[0] = names.combined[0] = names.disambiguationTraining[0] = digit;
        // The second pass reads the first pass's next-pass file, which lies in the run's folder.
        const std::string listPath = pass == 1 ? std::string(wordlistFile) : settings.file(names.nextTraining);
        auto list = readWordListAnnounced(listPath.c_str(), settings.verbose, settings.out);
        names.nextTraining[0] = digit;
        const std::string nameTag = std::string(settings.extra() ? settings.extra() : "") + std::to_string(pass);

        passFiles files;
        files.nextTraining = names.nextTraining.c_str();
        files.done = names.done.c_str();
        files.combined = names.combined.c_str();
        files.disambiguationTraining = names.disambiguationTraining.c_str();
        state.pass = pass;
        passResult result =
            trainOnePass(settings, comp, state, *list, nameTag.c_str(), cutoff, flexrules, columns, files);
        if (result.ruleFileFailed) report.delivered = false;
        if (keepRuleFiles && flexrules)
            for (int j = 0; j <= cutoff; ++j) result.ruleFiles.push_back(readFileBytes(flexrules + std::to_string(j)));
        list.reset();
        if (settings.verbose) std::fprintf(settings.out, "No more training to do\n");

        appendStatistics(settings, nameTag, start, result.linksLeft);
        if (cutoff >= 0) combineRuleFiles(settings, flexrules, cutoff, pass);
        const bool another = result.another;
        report.passes.push_back(std::move(result));
        if (!another) break;
    }
    if (settings.verbose) std::fprintf(settings.out, "\n");
    settleFinalNames(flexrules, cutoff);
    if (state.mode) report.mode = *state.mode;
    return report;
}

}  // namespace brantle
