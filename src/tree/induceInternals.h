#pragma once
// The pieces of the rule tree induction, exposed so that they can be tested
// one by one. The program itself only calls buildTree (tree/induce.h).
#include <cstdint>
#include <vector>

#include "rules/apply.h"
#include "tree/ruleNode.h"

namespace brantle {

class candidateStore;
class nodeLinks;
class candidateRule;
struct inductionContext;
struct competition;
struct ruleNode;
struct trainingPair;

// Candidate array lengths at which comp moves on to a later weight row. Fixed
// when a node's candidates are counted, from M = max(16, initial count):
// q2 = sqrt(M), q1 = sqrt(sqrt(M)), q3 = q1 * q2, each truncated.
struct bandLimits {
    int q1;
    int q2;
    int q3;
};
bandLimits computeBandLimits(int32_t candidateCount);

// The weight row offset (0, 4, 8 or 12) for an array of lastN candidates,
// chosen ones included: fewer candidates, later row.
int32_t bandOffsetFor(long lastN, const bandLimits& q);

// How many pairs from the head of each list a candidate is counted on; -1 is
// no limit.
struct countLimits {
    long wrongLimit = -1;
    long rightLimit = -1;
    bool bounded() const { return wrongLimit >= 0; }
};

// The limits for a node whose two lists hold more than threshold pairs in all:
// each list gets its proportional share of threshold, the wrong list's share
// rounded up so that a non-empty wrong list always has a pair counted, the
// right list the rest.
countLimits boundedLimits(long wrongLength, long rightLength, int32_t threshold);

// Judges every pair of list under node's rule and appends it, in order, to the
// not-applicable, wrong or right list; each tail points at the null link that
// ends its list and is advanced. Pairs the rule applies to get its match mask.
void sortPairs(const ruleNode& node, trainingPair* list, trainingPair**& notApplicableTail,
               trainingPair**& wrongTail, trainingPair**& rightTail, inductionContext& context);

// The judgement of the node's rule (sketched as rule) on one pair, as
// sortPairs makes it; the pair gets its mask when the rule applies.
judgement judgeForSorting(const ruleNode& node, const ruleSketch& rule, trainingPair& pair, ruleOutput& out,
                          const applyOptions& apply);

// The first half of taking a child's pairs: sortPairs under n's rule over the
// parent's right list, then over its wrong list. The pairs the rule gets
// right go to n.pairs, those it gets wrong are returned, both in the order
// met; the rest stay in the parent's lists in their order.
trainingPair* sortBothLists(ruleNode& n, trainingPair*& parentRight, trainingPair*& parentWrong,
                            inductionContext& context);

// What markReadings does to one reading of a wrong list: true when it has a
// right sibling and is set aside.
bool markReading(trainingPair& pair);

// A wrong list split by markReadings. Both lists hold their pairs in the
// reverse of the order met; aLast is the last pair of a (null when a is empty).
struct markedReadings {
    trainingPair* a = nullptr;  // readings with a right sibling: set aside
    trainingPair* aLast = nullptr;
    trainingPair* b = nullptr;  // readings that still need a rule
};
markedReadings markReadings(trainingPair* list);
// The same for a wrong list that is held as an array too, in list order:
// the array then holds list b.
markedReadings markReadings(std::vector<trainingPair*>& list);

// Counts v on the first wrongLimit pairs of wrongList and the first rightLimit
// pairs of rightList (-1: all), linking v to each pair it counts in RR, RW, WR
// or WW. The links of a count go into the arenas of the node whose candidates
// are counted (links), which must outlive every use of them.
void countCandidate(candidateRule& v, trainingPair* wrongList, long wrongLimit, trainingPair* rightList,
                    long rightLimit, nodeLinks& links, inductionContext& context);

// countCandidate for each of candidates[first..] in turn, with the same
// result, but visiting each pair once for all candidates. With progress set,
// each candidate's index is printed ("%d \r") first. With first 0 the
// candidates are numbered by their index first: the links name them by it.
void countCandidates(std::vector<candidateRule*>& candidates, long first, trainingPair* wrongList,
                     long wrongLimit, trainingPair* rightList, long rightLimit, bool progress,
                     nodeLinks& links, inductionContext& context);

// Counts candidates[first..] afresh on the whole of both lists, after a
// bounded count: the links of those pairs are dropped first (numbered: the
// candidates by their numbers), so that each pair ends linked once to every
// candidate that counts it.
void recountUnbounded(std::vector<candidateRule*>& candidates, long first, const std::vector<candidateRule*>& numbered,
                      trainingPair* wrongList, trainingPair* rightList, nodeLinks& links,
                      inductionContext& context);

// One selection pass: the best of candidates[first..] under comp ends at
// index first; equally ranked candidates keep their order in front.
void selectCandidate(std::vector<candidateRule*>& candidates, long first, competition& comp);

// Releases the untested candidates that apply to no pair left (RR, WR, RW and
// WW all 0); the last entry moves into each freed slot and is examined only on
// a later call. Returns the number removed.
long removeInapplicable(std::vector<candidateRule*>& candidates, long first);

// Reports that no untested candidate is left for the pairs of wrongList:
// throws the error that ends the run with exit status -1.
[[noreturn]] void reportInductionFailure(const std::vector<candidateRule*>& candidates, long first,
                                         const trainingPair* wrongList, inductionContext& context);

// Grows the tree from the root's parent's two lists: the root keeps the
// pairs its rule gets right, its children take those it gets wrong.
void induce(ruleTree& tree, trainingPair*& parentRight, trainingPair*& parentWrong, int32_t threshold,
            inductionContext& context);

ruleTree buildTree(candidateStore& store, trainingPair* trainingList, int32_t threshold, inductionContext& context);

}  // namespace brantle
