#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    // The word list of the pass, named in the warning when it yields no pair
    // at all (null: no warning).
    const char* wordList = nullptr;
    // With an output name and a cutoff, the pass's rule file of cutoff j is
    // "<name>_<j><pass>" instead of "<name><j>", keeping the final names for
    // the combined files.
    bool passRuleNames = false;
};

// What one pass trains and what it makes of it.
struct passRequest {
    const char* nameTag = "";         // the language code and the pass digit, in the names of the side files
    int32_t cutoff = -1;              // rule files for the cutoffs 0 to cutoff (-1: the rules_<j><tag>.lem files)
    const char* rulesPath = nullptr;  // the name of the rule files (null: the rules_<j><tag>.lem files)
    const char* columns = "123";      // the columns of the list
    passFiles files;
};

// What the passes of one run hand on to each other.
struct runState {
    int pass = 1;                       // the pass being trained
    std::optional<textMode> mode;       // decided from the pairs of the first pass
    bool unusablePairsReported = false; // the warning about unusable texts is given once
    bool crowdedFormsReported = false;  // so is the one about forms with too many readings
};

// What one pass tells its run.
struct passResult {
    bool another = false;          // an ambiguous reading went to the done file
    bool ruleFileFailed = false;   // a compact rule file could not be created or written
    int32_t ruleCount = 0;         // of the last rule file written
    double weightedRuleCount = 0.0;
    std::vector<int32_t> ruleCounts;     // of every rule file written, in order
    std::vector<std::string> ruleFiles;  // the bytes of the pass's rule files per cutoff, when asked for
    std::vector<std::string> failures;  // the messages of the rule files that could not be made
    // The pairs left for the next pass (when there is one), as the next-pass
    // file holds them.
    std::string nextPassPairs;
    int32_t linksLeft = 0;         // pair-to-candidate links still alive after the pass: 0
};

// One training pass over the list's pairs: classification, pair files,
// induction, reports and the rule files of every cutoff. A run that writes
// no files (runSettings::writeFiles) keeps what the next pass needs in the
// result instead.
passResult trainOnePass(const runSettings& settings, competition& comp, runState& state, wordList& list,
                        const passRequest& request);

}  // namespace brantle
