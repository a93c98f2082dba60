#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "brantle/textMode.h"

namespace brantle {

struct inductionContext;
struct ruleNode;
struct trainingPair;

// The right and the wrong list of a node that has many children, held so
// that each child takes its pairs without a walk over all of them. A child's
// rule can only apply to words that begin with the literal text after its
// '^' or end with the literal text before its '$'; the words are kept sorted
// by both ends, so those are found by a search. Only the pairs found are
// judged, in list order, with the judgement sortPairs gives them; the others
// keep their place and their flags.
//
// That is the same as judging every pair only when each pair of the lists
// already has neither right nor wrong set, as a full sortPairs under an
// earlier child leaves them: judging a pair the rule does not apply to sets
// exactly that. The lists are doubly linked over the pairs' numbers, and
// the wrong list has a direction, so that markReadings's reversal of it
// costs nothing and its visit is paid only by the homograph readings.
class indexedLists {
public:
    // Takes over both lists; they come back through release.
    indexedLists(trainingPair* right, trainingPair* wrong, textMode mode);
    indexedLists(const indexedLists&) = delete;
    indexedLists& operator=(const indexedLists&) = delete;

    // What sortPairs under child's rule does to the right list and then to
    // the wrong list: the pairs the rule applies to leave them, in order,
    // for childRight (those it gets right) and childWrong.
    void take(const ruleNode& child, trainingPair*& childRight, trainingPair*& childWrong,
              inductionContext& context);

    // wrong = markReadings(wrong).b: readings with a right sibling leave the
    // list, the rest turn round.
    void markReadings();

    bool wrongEmpty() const { return wrong_.head < 0; }

    // The two lists as next-linked lists, in their order.
    trainingPair* rightList();
    trainingPair* wrongList();

private:
    struct chain {
        int32_t head = -1, tail = -1;
    };
    enum : uint8_t { inRight, inWrong, gone };

    void unlink(int32_t id, chain& c, std::vector<int32_t>& prev, std::vector<int32_t>& next);
    void remove(int32_t id);
    trainingPair* linked(const chain& c, bool reversed);
    // Appends to found the pairs whose sorted key (in keys, by order) begins with prefix.
    void collect(const std::vector<int32_t>& order, const std::vector<std::string_view>& keys,
                 std::string_view prefix, std::vector<int32_t>& found);

    textMode mode_;
    std::vector<trainingPair*> pairs_;  // by number: the right list, then the wrong list
    std::vector<uint8_t> where_;
    std::vector<int32_t> prev_, next_;      // the list each pair is in
    std::vector<int32_t> readingPrev_, readingNext_;  // the homograph readings of the wrong list
    std::vector<uint8_t> inReadings_;
    chain right_, wrong_, readings_;
    bool wrongReversed_ = false;  // the wrong list runs from tail to head
    // word + "$" and the reverse of "^" + word, and the numbers sorted by each.
    std::string keyText_;
    std::vector<std::string_view> headKeys_, tailKeys_;
    std::vector<int32_t> byHead_, byTail_;
    std::vector<int32_t> special_;  // words the sketches do not rule out by their ends
    std::vector<uint32_t> seen_;    // stamp of the last take that found the pair
    uint32_t stamp_ = 0;
    std::vector<int32_t> found_;    // a take's pairs, reused
    std::string reversedTail_;
};

}  // namespace brantle
