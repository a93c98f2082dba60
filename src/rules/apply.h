#pragma once
#include <cstddef>
#include <vector>

#include "rules/rulePair.h"

namespace brantle {

struct trainingPair;

// Where applyRule writes its results. The buffers grow to fit the longest
// word seen and are reused, so applying a rule allocates nothing once warm.
struct ruleOutput {
    std::vector<char> lemma;  // NUL-terminated
    size_t lemmaLength = 0;
    std::vector<char> mask;   // one '#' or '=' per character of the full form, NUL-terminated
    size_t maskLength = 0;
};

// The run-wide result buffers used by the tree induction.
ruleOutput& sharedRuleOutput();

// Applies rule to the full form word[0, wordLength); true when it matches.
bool applyRule(const rulePair& rule, const char* word, size_t wordLength, ruleOutput& out);

enum class judgement { notApplicable, wrong, right };

// Clears the pair's right/wrong flags, applies rule with the shared buffers
// and sets right or wrong. The pair's matchMask is not touched.
judgement judgePair(const rulePair& rule, trainingPair& pair);

// 0: a more general than b; 1: equivalent; 2: a more specific; 3: neither;
// 4: incompatible anchored ends. Both texts are restored before returning.
int comparePatterns(char* a, char* b);

}  // namespace brantle
