#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "brantle/textMode.h"
#include "rules/rulePair.h"
#include "tree/candidateBuffers.h"

namespace brantle {

struct trainingPair;
struct inductionContext;
class candidateStore;

// Proposes the candidate rules of one pair under the node's rule (parentRule)
// into store, in the fixed order that later decides ties.
void addCandidates(trainingPair& pair, candidateStore& store, const rulePair* parentRule, bool pairIsRight,
                   inductionContext& context);

// Receives the candidates of a pair one by one, in the order of proposal.
class candidateSink {
public:
    // The candidate's texts in full notation.
    virtual void take(const char* pattern, const char* replacement) = 0;

protected:
    ~candidateSink() = default;
};

// What addCandidates does, with the candidates going to sink instead of a
// store (the message for a wrong pair without candidates included).
void proposeCandidates(trainingPair& pair, candidateSink& sink, const rulePair* parentRule, bool pairIsRight,
                       inductionContext& context);

// Marks the characters that the full form and the lemma have in common
// (longest common runs, leftmost first), characters as the mode cuts them;
// t is overwritten.
void alignPair(const trainingPair& pair, ruleTemplate& t, textMode mode);
// Makes literal every common character that the parent rule matched with
// literal text; in suffix-only runs, also every mark after the leading '=' run.
void applyParentMask(ruleTemplate& t, const std::string& matchMask, bool suffixOnly);
// Builds the rule of the marks in short notation (normalised); out is overwritten.
void makeShortRulePair(const trainingPair& pair, const ruleTemplate& t, shortRulePair& out, textMode mode);
// Raw texts with outer wildcards written as ':' -> short notation with anchors.
void normaliseShortRulePair(shortRulePair& s);
// More specific than parentRule (if given) and turns the pair's full form into exactly its lemma.
bool isValidCandidate(const shortRulePair& s, const trainingPair& pair, const rulePair* parentRule,
                      inductionContext& context);
// Inserts the valid rules made by turning boundary marks of t into literals,
// from the first-th boundary mark on; returns how many valid rules it met
// (those the store already held included).
int specialise(const trainingPair& pair, candidateStore& store, const ruleTemplate& t, const rulePair* parentRule,
               int first, inductionContext& context);
int specialise(const trainingPair& pair, candidateSink& sink, const ruleTemplate& t, const rulePair* parentRule,
               int first, inductionContext& context);

// The boundary marks of t in scan order. A word '=' without a partner in the
// lemma marks (suffix-only runs) ends the scan.
std::vector<boundaryMark> boundaryMarks(const ruleTemplate& t, bool suffixOnly);
void boundaryMarks(const ruleTemplate& t, bool suffixOnly, std::vector<boundaryMark>& marks);

}  // namespace brantle
