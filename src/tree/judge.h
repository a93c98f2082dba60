#pragma once
#include "rules/apply.h"

namespace brantle {

struct trainingPair;

// The flags that judgePair leaves for judgement j.
void setJudgement(trainingPair& pair, judgement j);

// Clears the pair's right/wrong flags, applies rule with the buffers of out
// and sets right or wrong. The pair's matchMask is not touched.
judgement judgePair(const rulePair& rule, trainingPair& pair, ruleOutput& out, const applyOptions& options);

}  // namespace brantle
