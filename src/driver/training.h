#pragma once
#include <cstdint>
#include <optional>

#include "brantle/textMode.h"

namespace brantle {

struct wordList;

// The four next-pass files of a pass (any of them may be absent).
struct passFiles {
    const char* nextTraining = nullptr;
    const char* done = nullptr;
    const char* combined = nullptr;
    const char* disambiguationTraining = nullptr;
};

// One training pass; true when an ambiguous reading went to the done file.
// The run's text mode is decided from the pairs of its first pass (mode
// empty) and kept for the later ones.
bool trainOnePass(wordList& list, const char* nameTag, int32_t cutoff, const char* flexrules,
                  const char* columns, const passFiles& files, int32_t& ruleCount,
                  double& weightedRuleCount, std::optional<textMode>& mode);

// The training mode: one or two passes, rule combining, statistics.
void runTraining(const char* wordlistFile, const char* extra, int32_t cutoff, const char* flexrules,
                 const char* columns);

// Set when a compact rule file of this run could not be created or written;
// the program then ends with exit status -1 instead of 0.
extern bool ruleFileFailed;

}  // namespace brantle
