#pragma once
// What brantle-train tells at the end of a run: rules and accuracy of each
// rule file on the training pairs, passes, time and warnings.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "brantle/textMode.h"
#include "lemmatise/evaluation.h"

namespace brantle {

// The figures of one rule file.
struct ruleFileFigures {
    std::string path;
    size_t rules = 0;
    size_t pairs = 0;       // distinct training pairs evaluated
    size_t firstRight = 0;  // of those, pairs whose lemma is the first given (top-1)
    size_t right = 0;       // pairs whose lemma is among the lemmas given (any of them)
};

// Loads the bytes of a rule file and evaluates it on the entries, words read
// in the given mode. Throws brantle::error when the bytes are not a rule file.
ruleFileFigures measureRuleFile(const std::string& path, std::string_view bytes, textMode mode,
                                const std::vector<wordListEntry>& entries);

// Where the warnings can be read in full.
enum class warningsShown { nowhere, inFile, above };

struct runFigures {
    std::vector<ruleFileFigures> files;  // cutoff 0 first
    size_t passes = 1;
    double seconds = 0;
    size_t warnings = 0;
    warningsShown shown = warningsShown::nowhere;
    size_t notes = 0;          // notes on the rule search (brantle/training.h), never shown
    std::string warningsFile;  // the file of the warnings and notes, when written (--reports)
};

// The number of warnings in the text the trainer wrote to its error stream:
// its lines that are not blank.
size_t countWarnings(std::string_view text);

// The summary lines, each ending in a line feed.
std::string summaryText(const runFigures& figures);

}  // namespace brantle
