#pragma once
#include <cstdio>

#include "rules/apply.h"

namespace brantle {

struct competition;

// What the induction of one pass works with besides its pairs, its store and
// its tree: the run's competition function, how rules read texts, where
// messages go, and the buffers that rule applications write into.
struct inductionContext {
    explicit inductionContext(competition& comp) : comp(comp) {}
    inductionContext(const inductionContext&) = delete;
    inductionContext& operator=(const inductionContext&) = delete;

    competition& comp;
    applyOptions apply;  // text mode and suffix-only
    bool verbose = false;
    FILE* out = stdout;  // progress and verbose lines
    FILE* err = stderr;  // warnings
    ruleOutput judged;   // the last judgement of a pair, whose mask sortPairs keeps
    ruleOutput checked;  // candidate checks, which must leave judged alone
};

}  // namespace brantle
