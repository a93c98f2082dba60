#pragma once
// Helpers over the linked pair lists of the induction.
#include <cstddef>
#include <vector>

namespace brantle {

class candidateTournament;
class indexedLists;
class threadPool;
class candidateRule;
struct inductionContext;
struct ruleNode;
struct trainingPair;

long listLength(const trainingPair* p);

// Long lists are judged, counted and mined for candidates in chunks of this
// many pairs at most, a few chunks a thread.
size_t pairsPerChunk(size_t pairs, const threadPool& threads);

// The pairs of a list (at most limit of them, -1: all), in order.
std::vector<trainingPair*> pairsOf(trainingPair* list, long limit = -1);
// The same into pairs, which holds nothing else afterwards.
void gatherPairs(trainingPair* list, long limit, std::vector<trainingPair*>& pairs);

// True when the list holds at least n pairs.
bool longerThan(const trainingPair* list, size_t n);

// True when the lists hold at least n pairs.
bool atLeast(const trainingPair* a, const trainingPair* b, long n);

// The pairs the rule of n applies to leave the parent's lists and stop
// counting for the parent's candidates (by their numbers; null when the
// lists hold no links); the tournament, if any, is told whose counts went
// down. Returns the ones the rule gets wrong.
trainingPair* takePairs(ruleNode& n, trainingPair*& parentRight, trainingPair*& parentWrong,
                        candidateRule* const* parentCandidates, inductionContext& context,
                        candidateTournament* tournament = nullptr);

// A node's two lists held also as arrays of their pairs, in list order, while
// its first children take their pairs: each child's sorting then reads the
// arrays rather than walking the long lists, a walk that no thread can share.
struct pairArrays {
    std::vector<trainingPair*> right, wrong;
};

// takePairs for a parent whose lists are held as arrays too; the arrays
// keep holding what stays in the lists.
trainingPair* takeArrayPairs(ruleNode& n, trainingPair*& parentRight, trainingPair*& parentWrong, pairArrays& arrays,
                             candidateRule* const* parentCandidates, inductionContext& context,
                             candidateTournament* tournament);

// takePairs for a node whose parent's lists are indexed.
trainingPair* takeIndexedPairs(ruleNode& n, indexedLists& lists, candidateRule* const* parentCandidates,
                               inductionContext& context, candidateTournament* tournament);

}  // namespace brantle
