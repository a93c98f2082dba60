#pragma once
#include <cstdint>
#include <optional>

#include "brantle/textMode.h"

namespace brantle {

struct competition;
struct runSettings;
struct wordList;

// The four next-pass files of a pass (any of them may be absent).
struct passFiles {
    const char* nextTraining = nullptr;
    const char* done = nullptr;
    const char* combined = nullptr;
    const char* disambiguationTraining = nullptr;
};

// What the passes of one run hand on to each other.
struct runState {
    std::optional<textMode> mode;       // decided from the pairs of the first pass
    bool unusablePairsReported = false; // the warning about unusable texts is given once
};

// What one pass tells its run.
struct passResult {
    bool another = false;          // an ambiguous reading went to the done file
    bool ruleFileFailed = false;   // a compact rule file could not be created or written
    int32_t ruleCount = 0;         // of the last rule file written
    double weightedRuleCount = 0.0;
    int32_t linksLeft = 0;         // pair-to-candidate links still alive after the pass: 0
};

// One training pass over the list's pairs: classification, pair files,
// induction, reports and the rule files of every cutoff.
passResult trainOnePass(const runSettings& settings, competition& comp, runState& state, wordList& list,
                        const char* nameTag, int32_t cutoff, const char* flexrules, const char* columns,
                        const passFiles& files);

// The training mode: one or two passes, rule combining, statistics. False
// when a compact rule file of the run could not be created or written.
bool runTraining(const runSettings& settings, competition& comp, const char* wordlistFile, int32_t cutoff,
                 const char* flexrules, const char* columns);

}  // namespace brantle
