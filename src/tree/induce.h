#pragma once
#include <cstdint>

#include "tree/ruleNode.h"

namespace brantle {

class candidateStore;
struct inductionContext;
struct ruleNode;
struct trainingPair;

// Above this many pairs at one node, candidates are counted on a bounded share.
constexpr int32_t boundedCountingThreshold = 1000000;

// Builds the rule tree of a pass from the training list (trainable pairs in
// file order, linked by next). store holds the root's identity rule.
ruleTree buildTree(candidateStore& store, trainingPair* trainingList, inductionContext& context);

}  // namespace brantle
