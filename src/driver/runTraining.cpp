#include <cstdio>
#include <ctime>
#include <string>

#include "base/counters.h"
#include "base/settings.h"
#include "data/wordList.h"
#include "driver/commands.h"
#include "driver/training.h"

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

void appendStatistics(const std::string& nameTag, long long start) {
    FILE* f = std::fopen(("statistics_" + nameTag + ".txt").c_str(), "ab");
    if (!f) return;
    for (const InstanceCounter& c : instanceCounters) std::fprintf(f, "%-28s%d\n", c.label, *c.value);
    double seconds = secondsSince(start);
    std::fprintf(f, "%2.1f seconds\n", seconds);
    std::fclose(f);
    if (verbose) std::printf("%2.1f seconds\n", seconds);
}

void announce(const std::string& command) {
    if (verbose) std::printf("%s\n", command.c_str());
}

bool copyAnnounced(const std::string& from, const std::string& to) {
    announce("copy " + from + " " + to);
    return copyFile(from, to);
}

bool meldAnnounced(const std::string& first, const std::string& second, const std::string& output) {
    announce("rulemeld " + first + " " + second + " " + output);
    return runRulemeld(first, second, output);
}

// Keeps copies of this pass's rule files and merges them into the "_ambi" files.
void combineRuleFiles(const char* flexrules, int32_t cutoff, int pass) {
    if (flexrules) {
        const std::string f = flexrules;
        for (int j = 0; j <= cutoff; ++j) {
            const std::string cut = std::to_string(j);
            const std::string ruleFile = f + cut;
            const std::string passCopy = f + "_" + cut + std::to_string(pass);
            const std::string accumulated = f + cut + "_ambi";
            if (!copyAnnounced(ruleFile, passCopy)) return;
            bool ok = pass == 1 ? copyAnnounced(ruleFile, accumulated) : meldAnnounced(accumulated, passCopy, accumulated);
            if (!ok) return;
        }
        return;
    }
    if (pass == 1) {
        // rules.lem is a left-over of an earlier run: it goes first, so that no
        // stale file looks current when this run has no rules_01.lem.
        if (verbose) std::printf("del rules.lem\nren rules_01.lem rules.lem\n");
        std::remove("rules.lem");
        std::rename("rules_01.lem", "rules.lem");
    } else {
        if (!meldAnnounced("rules.lem", "rules_0" + std::to_string(pass) + ".lem", "rules.lem2")) return;
        // Renaming over the old file keeps this run's first-pass rules when
        // the combined file is missing.
        if (verbose) std::printf("del rules.lem\nren rules.lem2 rules.lem\n");
        std::rename("rules.lem2", "rules.lem");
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

void runTraining(const char* wordlistFile, const char* extra, int32_t cutoff, const char* flexrules,
                 const char* columns) {
    passNames names;
    const long long start = processMilliseconds();
    int32_t ruleCount = 0;
    double weightedRuleCount = 0.0;
    std::optional<textMode> mode;

    for (int pass = 1; pass <= 2; ++pass) {
        const char digit = static_cast<char>('0' + pass);
        names.done[0] = names.combined[0] = names.disambiguationTraining[0] = digit;
        auto list = readWordListAnnounced(pass == 1 ? wordlistFile : names.nextTraining.c_str(), verbose);
        names.nextTraining[0] = digit;
        const std::string nameTag = std::string(extra ? extra : "") + std::to_string(pass);

        passFiles files;
        files.nextTraining = names.nextTraining.c_str();
        files.done = names.done.c_str();
        files.combined = names.combined.c_str();
        files.disambiguationTraining = names.disambiguationTraining.c_str();
        bool another = trainOnePass(*list, nameTag.c_str(), cutoff, flexrules, columns, files, ruleCount,
                                    weightedRuleCount, mode);
        list.reset();
        if (verbose) std::printf("No more training to do\n");

        appendStatistics(nameTag, start);
        if (cutoff >= 0) combineRuleFiles(flexrules, cutoff, pass);
        if (!another) break;
    }
    if (verbose) std::printf("\n");
    settleFinalNames(flexrules, cutoff);
}

}  // namespace brantle
