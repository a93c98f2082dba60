/*
 * Compares what a rule produces with a pair's lemma and records the outcome in two flag bits; a
 * pair the rule does not apply to keeps neither.
 */
#include "tree/judge.h"

#include <cstring>

#include "data/trainingPair.h"

namespace brantle {

void setJudgement(trainingPair& pair, judgement j) {
    pair.flags &= ~static_cast<uint32_t>(trainingPair::right | trainingPair::wrong);
    if (j == judgement::right) pair.flags |= trainingPair::right;
    if (j == judgement::wrong) pair.flags |= trainingPair::wrong;
}

judgement judgePair(const rulePair& rule, trainingPair& pair, ruleOutput& out, const applyOptions& options) {
    pair.flags &= ~static_cast<uint32_t>(trainingPair::right | trainingPair::wrong);
    if (!applyRule(rule, pair.word, pair.wordLength, out, options)) return judgement::notApplicable;
    const size_t n = pair.lemmaLength;
    // Lengths are compared first so that memcmp stays within both buffers; an empty lemma skips it
    // and counts as equal.
    if (out.lemmaLength == n && (n == 0 || std::memcmp(out.lemma.data(), pair.lemma, n) == 0)) {
        pair.flags |= trainingPair::right;
        return judgement::right;
    }
    pair.flags |= trainingPair::wrong;
    return judgement::wrong;
}

}  // namespace brantle
