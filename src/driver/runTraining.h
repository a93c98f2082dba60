#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "brantle/textMode.h"
#include "driver/trainOnePass.h"

namespace brantle {

struct competition;
struct runSettings;

// What a training run trains on and what it keeps.
struct trainingRequest {
    // The word list of the first pass: the file at wordListPath, or when
    // listBytes is given those bytes, called wordListPath in messages.
    const char* wordListPath = nullptr;
    const std::string* listBytes = nullptr;
    int32_t cutoff = -1;              // rule files for the cutoffs 0 to cutoff; -1: rules_<j><tag>.lem
    const char* rulesPath = nullptr;  // the name of the rule files (null: rules_<j><tag>.lem and rules.lem)
    const char* columns = "123";
    // With a cutoff and rulesPath: every pass's rule bytes and their
    // combination go into the report.
    bool keepRules = false;
};

struct trainingReport {
    bool delivered = true;  // false when a compact rule file could not be created, written or combined
    std::vector<passResult> passes;
    textMode mode = textMode::utf8;  // of every pass: the first decided it
    // With keepRules, the rule file of each cutoff as the run leaves it
    // under rulesPath<j>, 0 first; with cutoff 0 the one under rulesPath
    // (the passes combined).
    std::vector<std::string> ruleFiles;
    // What failed (rule files not made, combining steps), as it was reported on err.
    std::string failures;
};

// The training mode: one or two passes, rule combining, statistics. The
// second pass takes the pairs the first left for it from memory; a run that
// writes no files (runSettings::writeFiles) combines the passes' rules in
// memory too.
trainingReport runTraining(const runSettings& settings, competition& comp, const trainingRequest& request);

}  // namespace brantle
