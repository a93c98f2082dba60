#pragma once

#include "rules/rulePair.h"

namespace brantle {

struct trainingPair;
class hash;

// Proposes the candidate rules of one pair under the node's rule (parentRule)
// into store, in the fixed order that later decides ties.
void addCandidates(trainingPair& pair, hash& store, const vertex* parentRule, bool pairIsRight);

void alignPair(const trainingPair& pair, ruleTemplate& t);
void applyParentMask(ruleTemplate& t, const std::string& matchMask);
void makeShortRulePair(const trainingPair& pair, const ruleTemplate& t, shortRulePair& out);
void normaliseShortRulePair(shortRulePair& s);
bool isValidCandidate(const shortRulePair& s, const trainingPair& pair, const rulePair* parentRule);
int specialise(const trainingPair& pair, hash& store, const ruleTemplate& t, const rulePair* parentRule, int first);

}  // namespace brantle
