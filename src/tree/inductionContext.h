#pragma once
#include "rules/apply.h"

namespace brantle {

// What the induction of one pass works with besides its pairs, its store and
// its tree: how rules read texts, and the buffers that rule applications
// write into.
struct inductionContext {
    applyOptions apply;  // text mode and suffix-only
    ruleOutput judged;   // the last judgement of a pair, whose mask sortPairs keeps
    ruleOutput checked;  // candidate checks, which must leave judged alone
};

}  // namespace brantle
