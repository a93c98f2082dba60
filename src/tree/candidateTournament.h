#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tree/competition/competition.h"

namespace brantle {

class candidateRule;

// The untested candidates of a node in a tree of matches, each inner node
// holding the best of its range (the leftmost of equals), so that choosing a
// child costs some log n comparisons instead of n. It gives exactly what
// selectCandidate and removeInapplicable do to the array, swaps and moves
// included, for competition functions that rank by a strict weak order and
// count nothing (see ranksStrictly). The pass over the array that
// selectCandidate makes swaps in each candidate that beats the one in front;
// the tree finds those one after the other without looking at the others.
class candidateTournament {
public:
    // candidates are numbered by their index (their links name them so);
    // the array is changed only through this object from now on. comp must
    // rank strictly (ranksStrictly).
    candidateTournament(std::vector<candidateRule*>& candidates, const competition& comp);
    candidateTournament(const candidateTournament&) = delete;
    candidateTournament& operator=(const candidateTournament&) = delete;

    // selectCandidate(candidates, first, comp).
    void select(long first);
    // The counts of the candidate numbered number may have gone down: told
    // once for each of its links, taken into account once, by refresh.
    void mayHaveChanged(uint32_t number) {
        if (marked_[number] == 0) {
            marked_[number] = 1;
            markedList_.push_back(number);
        }
    }
    void refresh();
    // removeInapplicable(candidates, first).
    long removeInapplicable(long first);

private:
    bool better(int32_t a, int32_t b) const;  // the candidate at b beats the one at a
    int32_t best(int32_t a, int32_t b) const;
    void update(size_t position);
    // Plays the matches of the given nodes (parents of leaves) and of all
    // above them again, each once; nodes is used up.
    void replayAbove(std::vector<size_t>& nodes);
    // The first position after after whose candidate beats the one at
    // position current, trusting only the matches of the ranges behind after.
    int32_t firstBetter(size_t after, int32_t current) const;

    std::vector<candidateRule*>& candidates_;
    // The matches are played on the candidates' keys, kept by position
    // beside the array: a match then compares two entries of one dense
    // array instead of working out the criteria of two candidates anywhere
    // in memory. The keys are made anew in refresh, where counts change.
    keyFunction key_;
    std::vector<rankKey> keys_;
    size_t leaves_ = 1;
    std::vector<int32_t> tree_;      // position of the best of each range, -1 for none
    std::vector<int32_t> position_;  // by number, -1 once released
    std::vector<uint8_t> queued_;    // by number: in inapplicable_
    std::vector<uint32_t> inapplicable_;  // numbers of candidates with no pair left to count
    std::vector<uint8_t> marked_;         // by number: in markedList_
    std::vector<uint32_t> markedList_;
    std::vector<size_t> dirty_;  // the matches to play again, reused
};

}  // namespace brantle
