// The pair lists of a node: sorting a parent's pairs under a child's rule,
// setting aside readings whose sibling is right, and taking a child's pairs
// out of its parent's lists.
#include "tree/pairLists.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/threadPool.h"
#include "data/trainingPair.h"
#include "rules/apply.h"
#include "rules/rulePair.h"
#include "rules/vertexPointer.h"
#include "tree/candidateTournament.h"
#include "tree/indexedLists.h"
#include "tree/induceInternals.h"
#include "tree/inductionContext.h"
#include "tree/judge.h"
#include "tree/parallelInduction.h"
#include "tree/ruleNode.h"

namespace brantle {

long listLength(const trainingPair* p) {
    long n = 0;
    for (; p != nullptr; p = p->next) ++n;
    return n;
}

size_t pairsPerChunk(size_t pairs, const threadPool& threads) {
    return std::clamp<size_t>(pairs / (4 * static_cast<size_t>(threads.threads())), 64, 2048);
}

std::vector<trainingPair*> pairsOf(trainingPair* list, long limit) {
    std::vector<trainingPair*> pairs;
    gatherPairs(list, limit, pairs);
    return pairs;
}

void gatherPairs(trainingPair* list, long limit, std::vector<trainingPair*>& pairs) {
    pairs.clear();
    for (trainingPair* p = list; p != nullptr && limit != 0; p = p->next) {
        if (limit > 0) --limit;
        pairs.push_back(p);
    }
}

bool longerThan(const trainingPair* list, size_t n) {
    for (; list != nullptr; list = list->next)
        if (n-- == 0) return true;
    return false;
}

bool atLeast(const trainingPair* a, const trainingPair* b, long n) {
    for (const trainingPair* list : {a, b})
        for (const trainingPair* p = list; p != nullptr && n > 0; p = p->next) --n;
    return n <= 0;
}

judgement judgeForSorting(const ruleNode& node, const ruleSketch& rule, trainingPair& pair, ruleOutput& out,
                          const applyOptions& apply) {
    wordSketch word;
    sketchWord(pair.word, static_cast<size_t>(pair.wordLength), word);
    judgement j = judgement::notApplicable;
    if (cannotApply(rule, word, apply.mode))
        setJudgement(pair, j);
    else
        j = judgePair(node.rule, pair, out, apply);
    if (j != judgement::notApplicable) {
        pair.matchMask.assign(out.mask.data(), out.maskLength);
        pair.hasMatchMask = true;
    }
    return j;
}

namespace {

// The three lists a sort appends to, at their tails.
struct sortedLists {
    trainingPair**& notApplicableTail;
    trainingPair**& wrongTail;
    trainingPair**& rightTail;
    inductionContext& context;

    void place(trainingPair* pair, judgement j) {
        pair->next = nullptr;
        trainingPair**& tail = j == judgement::right   ? rightTail
                               : j == judgement::wrong ? wrongTail
                                                       : notApplicableTail;
        *tail = pair;
        tail = &pair->next;
        if (j == judgement::right) ++context.progress.pairsPlaced;
    }
};

bool judgedOnThreads(size_t pairs, const inductionContext& context) {
    return context.parallel != nullptr && pairs > context.parallel->minimumSplitPairs();
}

// Each pair is judged on its own, in shares on the pass's threads.
std::vector<judgement> judgeOnThreads(const ruleNode& node, const ruleSketch& rule,
                                      const std::vector<trainingPair*>& pairs, inductionContext& context) {
    std::vector<judgement> judged(pairs.size());
    threadPool& threads = context.parallel->threads();
    std::vector<ruleOutput> outputs(static_cast<size_t>(threads.threads()));
    threads.parallelFor(pairs.size(), pairsPerChunk(pairs.size(), threads), [&](size_t begin, size_t end, int slot) {
        ruleOutput& out = outputs[static_cast<size_t>(slot)];
        for (size_t i = begin; i < end; ++i) judged[i] = judgeForSorting(node, rule, *pairs[i], out, context.apply);
    });
    return judged;
}

// sortPairs over the pairs of a list, in order, judged here or in shares on
// the threads: the pairs the rule does not apply to stay in the array.
void sortArray(const ruleNode& node, const ruleSketch& rule, std::vector<trainingPair*>& pairs, sortedLists lists) {
    size_t kept = 0;
    auto place = [&](trainingPair* pair, judgement j) {
        lists.place(pair, j);
        if (j == judgement::notApplicable) pairs[kept++] = pair;
    };
    if (judgedOnThreads(pairs.size(), lists.context)) {
        const std::vector<judgement> judged = judgeOnThreads(node, rule, pairs, lists.context);
        for (size_t i = 0; i < pairs.size(); ++i) place(pairs[i], judged[i]);
    } else {
        for (size_t i = 0; i < pairs.size(); ++i)
            place(pairs[i], judgeForSorting(node, rule, *pairs[i], lists.context.judged, lists.context.apply));
    }
    pairs.resize(kept);
}

}  // namespace

void sortPairs(const ruleNode& node, trainingPair* list, trainingPair**& notApplicableTail,
               trainingPair**& wrongTail, trainingPair**& rightTail, inductionContext& context) {
    // Most pairs of the parent do not fit a child's rule; the sketches tell
    // many of them without applying it.
    ruleSketch rule;
    sketchRule(node.rule, rule);
    sortedLists lists{notApplicableTail, wrongTail, rightTail, context};
    if (context.parallel != nullptr) {
        // One walk, which also tells whether the list is long enough for
        // the threads. One thread judges as it walks: gathering the root's
        // lists there cost 10 MiB of peak memory for no gain in time.
        gatherPairs(list, -1, context.gathered);
        sortArray(node, rule, context.gathered, lists);
        context.gathered.clear();
        return;
    }
    while (list != nullptr) {
        trainingPair* pair = list;
        list = pair->next;
        lists.place(pair, judgeForSorting(node, rule, *pair, context.judged, context.apply));
    }
}

bool markReading(trainingPair& pair) {
    if (pair.alternative == &pair) return false;
    // The right flags are those of the last judgement of each reading,
    // wherever in the tree it happened.
    trainingPair* sibling = pair.alternative;
    while (sibling != &pair && (sibling->flags & trainingPair::right) == 0) sibling = sibling->alternative;
    if (sibling != &pair) {
        sibling->flags &= ~static_cast<uint32_t>(trainingPair::pending);
        pair.flags |= trainingPair::siblingRight | trainingPair::pending;
        return true;
    }
    pair.flags &= ~static_cast<uint32_t>(trainingPair::siblingRight);
    pair.flags |= trainingPair::pending;
    return false;
}

namespace {

// Puts the reading in front of list a or b; true for b.
bool fileReading(trainingPair* pair, markedReadings& marked) {
    if (markReading(*pair)) {
        if (marked.a == nullptr) marked.aLast = pair;
        pair->next = marked.a;
        marked.a = pair;
        return false;
    }
    pair->next = marked.b;
    marked.b = pair;
    return true;
}

}  // namespace

markedReadings markReadings(trainingPair* list) {
    markedReadings marked;
    while (list != nullptr) {
        trainingPair* pair = list;
        list = pair->next;
        fileReading(pair, marked);
    }
    return marked;
}

markedReadings markReadings(std::vector<trainingPair*>& list) {
    markedReadings marked;
    size_t kept = 0;
    for (trainingPair* pair : list)
        if (fileReading(pair, marked)) list[kept++] = pair;
    list.resize(kept);
    std::reverse(list.begin(), list.end());
    return marked;
}

trainingPair* sortBothLists(ruleNode& n, trainingPair*& parentRight, trainingPair*& parentWrong,
                            inductionContext& context) {
    trainingPair* wrongList = nullptr;
    trainingPair** wrongTail = &wrongList;
    trainingPair** rightTail = &n.pairs;
    trainingPair* list = parentRight;
    parentRight = nullptr;
    trainingPair** notApplicableTail = &parentRight;
    sortPairs(n, list, notApplicableTail, wrongTail, rightTail, context);
    list = parentWrong;
    parentWrong = nullptr;
    notApplicableTail = &parentWrong;
    sortPairs(n, list, notApplicableTail, wrongTail, rightTail, context);
    return wrongList;
}

namespace {

// Tells the tournament which candidates the pairs of list are linked to.
void noteLinked(const trainingPair* list, candidateTournament& tournament) {
    for (; list != nullptr; list = list->next)
        for (uint32_t k = 0; k < list->linkCount; ++k) tournament.mayHaveChanged(list->vertexPointers[k].candidate());
}

// The pairs a child took stop counting for the parent's candidates; the
// tournament, if any, is told whose counts went down.
void releaseTaken(const ruleNode& n, trainingPair* wrongList, candidateRule* const* parentCandidates,
                  inductionContext& context, candidateTournament* tournament) {
    if (tournament != nullptr) {
        noteLinked(n.pairs, *tournament);
        noteLinked(wrongList, *tournament);
    }
    removeVertexPointersOfList(n.pairs, context.links, parentCandidates);
    if (wrongList != nullptr) removeVertexPointersOfList(wrongList, context.links, parentCandidates);
    if (tournament != nullptr) tournament->refresh();
}

}  // namespace

trainingPair* takePairs(ruleNode& n, trainingPair*& parentRight, trainingPair*& parentWrong,
                        candidateRule* const* parentCandidates, inductionContext& context,
                        candidateTournament* tournament) {
    trainingPair* wrongList = sortBothLists(n, parentRight, parentWrong, context);
    releaseTaken(n, wrongList, parentCandidates, context, tournament);
    return wrongList;
}

trainingPair* takeArrayPairs(ruleNode& n, trainingPair*& parentRight, trainingPair*& parentWrong, pairArrays& arrays,
                             candidateRule* const* parentCandidates, inductionContext& context,
                             candidateTournament* tournament) {
    ruleSketch rule;
    sketchRule(n.rule, rule);
    trainingPair* wrongList = nullptr;
    trainingPair** wrongTail = &wrongList;
    trainingPair** rightTail = &n.pairs;
    parentRight = nullptr;
    trainingPair** notApplicableTail = &parentRight;
    sortArray(n, rule, arrays.right, {notApplicableTail, wrongTail, rightTail, context});
    parentWrong = nullptr;
    notApplicableTail = &parentWrong;
    sortArray(n, rule, arrays.wrong, {notApplicableTail, wrongTail, rightTail, context});
    releaseTaken(n, wrongList, parentCandidates, context, tournament);
    return wrongList;
}

trainingPair* takeIndexedPairs(ruleNode& n, indexedLists& lists, candidateRule* const* parentCandidates,
                               inductionContext& context, candidateTournament* tournament) {
    trainingPair* wrongList = nullptr;
    lists.take(n, n.pairs, wrongList, context);
    releaseTaken(n, wrongList, parentCandidates, context, tournament);
    return wrongList;
}

}  // namespace brantle
