#pragma once
#include <string>
#include <utility>
#include <vector>

#include "base/counters.h"
#include "data/trainingPair.h"
#include "tree/candidates.h"
#include "rules/rulePair.h"

namespace brantle::testing {

// A training pair whose texts live in the fixture itself; the match mask
// defaults to that of the identity rule (all '=').
struct heldPair {
    std::string word;
    std::string lemma;
    trainingPair pair;

    heldPair(std::string w, std::string l) : heldPair(w, l, std::string(w.size(), '=')) {}
    heldPair(std::string w, std::string l, std::string mask) : word(std::move(w)), lemma(std::move(l)) {
        pair.word = word.data();
        pair.wordLength = word.size();
        pair.lemma = lemma.data();
        pair.lemmaLength = lemma.size();
        pair.matchMask = std::move(mask);
        pair.hasMatchMask = true;
    }
    heldPair(const heldPair&) = delete;
    heldPair& operator=(const heldPair&) = delete;
};

using ruleTexts = std::pair<std::string, std::string>;

// Keeps every candidate in order of arrival, with the live template and
// short pair counts at that moment.
struct recordingSink final : candidateSink {
    std::vector<ruleTexts> rules;
    std::vector<std::pair<int32_t, int32_t>> countsSeen;  // RuleTemplateCount, ShortRulePairCount
    void take(const char* pattern, const char* replacement) override {
        rules.emplace_back(pattern, replacement);
        countsSeen.emplace_back(RuleTemplateCount, ShortRulePairCount);
    }
};

}  // namespace brantle::testing
