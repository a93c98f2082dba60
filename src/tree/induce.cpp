// Recursive induction of the rule tree. Every node keeps the pairs its rule
// lemmatises right; the pairs it gets wrong propose candidate rules, which are
// counted once on all of the node's pairs and then chosen one at a time as
// children until every wrong pair has been taken by a child (or has another
// reading that is already right).
#include "tree/induce.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "data/trainingPair.h"
#include "rules/apply.h"
#include "rules/candidates.h"
#include "rules/rulePair.h"
#include "rules/store.h"
#include "rules/vertexPointer.h"
#include "tree/comp/comp.h"
#include "tree/induceInternals.h"
#include "tree/prune.h"
#include "tree/ruleNode.h"
#include "unicode/utf8.h"

namespace brantle {

namespace {

long listLength(const trainingPair* p) {
    long n = 0;
    for (; p != nullptr; p = p->next) ++n;
    return n;
}

void linkCandidate(trainingPair& pair, vertex& v, uint8_t flags) {
    pair.vertexPointers = newVertexPointer(&v, pair.vertexPointers, flags);
}

}  // namespace

bandLimits computeBandLimits(int32_t candidateCount) {
    const double m = candidateCount > 16 ? candidateCount : 16;
    const double root = std::sqrt(m);
    const double fourthRoot = std::sqrt(root);
    return bandLimits{static_cast<int>(fourthRoot), static_cast<int>(root),
                      static_cast<int>(fourthRoot * root)};
}

int32_t bandOffsetFor(long lastN, const bandLimits& q) {
    if (lastN < q.q2) return lastN < q.q1 ? 12 : 8;
    return lastN < q.q3 ? 4 : 0;
}

countLimits boundedLimits(long wrongLength, long rightLength, int32_t threshold) {
    const int64_t total = static_cast<int64_t>(wrongLength) + rightLength;
    countLimits limits;
    if (total <= threshold) return limits;
    // wrongLength * (threshold / total), rounded up, in exact integer arithmetic.
    int64_t n = (static_cast<int64_t>(wrongLength) * threshold + total - 1) / total;
    if (n > wrongLength) n = wrongLength;
    limits.wrongLimit = static_cast<long>(n);
    limits.rightLimit = static_cast<long>(threshold - n);
    return limits;
}

void sortPairs(const ruleNode& node, trainingPair* list, trainingPair**& notApplicableTail,
               trainingPair**& wrongTail, trainingPair**& rightTail) {
    const ruleOutput& out = sharedRuleOutput();
    while (list != nullptr) {
        trainingPair* pair = list;
        list = pair->next;
        pair->next = nullptr;
        const judgement j = judgePair(*node.rule, *pair);
        trainingPair**& tail = j == judgement::right   ? rightTail
                               : j == judgement::wrong ? wrongTail
                                                       : notApplicableTail;
        if (j != judgement::notApplicable) {
            pair->matchMask.assign(out.mask.data(), out.maskLength);
            pair->hasMatchMask = true;
        }
        *tail = pair;
        tail = &pair->next;
    }
}

markedReadings markReadings(trainingPair* list) {
    markedReadings marked;
    while (list != nullptr) {
        trainingPair* pair = list;
        list = pair->next;
        bool setAside = false;
        if (pair->alternative != pair) {
            // The right flags are those of the last judgement of each reading,
            // wherever in the tree it happened.
            trainingPair* sibling = pair->alternative;
            while (sibling != pair && (sibling->flags & trainingPair::right) == 0)
                sibling = sibling->alternative;
            if (sibling != pair) {
                sibling->flags &= ~static_cast<uint32_t>(trainingPair::pending);
                pair->flags |= trainingPair::siblingRight | trainingPair::pending;
                setAside = true;
            } else {
                pair->flags &= ~static_cast<uint32_t>(trainingPair::siblingRight);
                pair->flags |= trainingPair::pending;
            }
        }
        if (setAside) {
            if (marked.a == nullptr) marked.aLast = pair;
            pair->next = marked.a;
            marked.a = pair;
        } else {
            pair->next = marked.b;
            marked.b = pair;
        }
    }
    return marked;
}

namespace {

// One judgement of v on a pair that was right (wasRight) or wrong under the
// parent rule.
inline void countJudgement(vertex& v, trainingPair& p, bool wasRight, judgement j) {
    switch (j) {
    case judgement::right:
        if (wasRight) {
            linkCandidate(p, v, vertexPointer::wasRight | vertexPointer::candidateRight);
            ++v.RR;
        } else {
            linkCandidate(p, v, vertexPointer::candidateRight);
            ++v.WR;
        }
        break;
    case judgement::wrong:
        // A reading whose sibling is right is not held against the candidate.
        if ((p.flags & trainingPair::siblingRight) == 0) {
            linkCandidate(p, v, wasRight ? vertexPointer::wasRight : 0);
            ++(wasRight ? v.RW : v.WW);
        }
        break;
    case judgement::notApplicable:
        ++(wasRight ? v.RN : v.WN);
        break;
    }
}

inline void countPair(vertex& v, trainingPair& p, bool wasRight) {
    countJudgement(v, p, wasRight, judgePair(v, p));
}

void resetCounts(vertex& v) { v.RR = v.RW = v.WR = v.WW = v.RN = v.WN = 0; }

// The candidates of one count, sketched, and grouped by one byte that each
// needs at an end of a word: the last byte of its ending or, when it has no
// ending, the first byte of its ASCII start. A word that holds no '$' or ':'
// (and, while UTF-8 mode lasts, decodes whole) can only be matched by the
// candidates of its two groups and by those of no group, which hold every
// candidate that cannot be grouped; the others are ruled out unseen.
class sketchedCandidates {
public:
    explicit sketchedCandidates(vertex* const* candidates, size_t n)
        : candidates_(candidates), n_(n), sketches_(n), applied_(n) {
        std::vector<uint32_t> groupOf(n);
        std::vector<uint32_t> sizes(groupCount + 1, 0);
        for (size_t c = 0; c < n; ++c) {
            ruleSketch& r = sketches_[c];
            sketchRule(*candidates[c], r);
            uint32_t g = ungrouped;
            if (r.valid && r.tailLength > 0)
                g = static_cast<uint32_t>(r.tail & 0xFF);
            else if (r.valid && r.asciiHeadLength > 0)
                g = 256 + static_cast<uint32_t>(r.head & 0xFF);
            groupOf[c] = g;
            ++sizes[g];
        }
        // Each group in candidate order, closed by n.
        groupStart_.resize(groupCount + 1);
        uint32_t at = 0;
        for (uint32_t g = 0; g <= groupCount; ++g) {
            groupStart_[g] = at;
            at += sizes[g] + 1;
        }
        members_.assign(at, static_cast<uint32_t>(n));
        std::vector<uint32_t> fill(groupStart_);
        for (size_t c = 0; c < n; ++c) members_[fill[groupOf[c]]++] = static_cast<uint32_t>(c);
    }

    // Counts all candidates on the first limit pairs of list (-1: all).
    void count(trainingPair* list, long limit, bool wasRight) {
        std::fill(applied_.begin(), applied_.end(), 0);
        long pairs = 0;
        wordSketch word;
        for (trainingPair* p = list; p != nullptr && limit != 0; p = p->next) {
            if (limit > 0) --limit;
            ++pairs;
            sketchWord(p->word, static_cast<size_t>(p->wordLength), word);
            bool lastApplied = false;
            if (word.plain && (word.valid || !textIsUTF8)) {
                const uint32_t* t = &members_[groupStart_[word.tail & 0xFF]];
                const uint32_t* h = &members_[groupStart_[256 + (word.head & 0xFF)]];
                const uint32_t* o = &members_[groupStart_[ungrouped]];
                for (;;) {
                    // The three groups are disjoint and each ends with n.
                    const uint32_t c = std::min(std::min(*t, *h), *o);
                    if (c == n_) break;
                    if (*t == c)
                        ++t;
                    else if (*h == c)
                        ++h;
                    else
                        ++o;
                    lastApplied = judge(c, *p, word, wasRight);
                }
            } else {
                for (size_t c = 0; c < n_; ++c) lastApplied = judge(c, *p, word, wasRight);
            }
            if (!lastApplied) p->flags &= ~static_cast<uint32_t>(trainingPair::right | trainingPair::wrong);
        }
        for (size_t c = 0; c < n_; ++c)
            (wasRight ? candidates_[c]->RN : candidates_[c]->WN) += static_cast<int32_t>(pairs - applied_[c]);
    }

private:
    static constexpr uint32_t ungrouped = 512;
    static constexpr uint32_t groupCount = 512;  // 256 by the ending's last byte, 256 by the first byte

    // True when the candidate was applied and is the last of all, so that
    // its judgement stays in the pair's flags.
    bool judge(size_t c, trainingPair& p, const wordSketch& word, bool wasRight) {
        const ruleSketch& sketch = sketches_[c];
        if (cannotApply(sketch, word)) return false;
        ++applied_[c];
        judgement j;
        if (judgeQuickly(sketch, word, p.lemma, static_cast<size_t>(p.lemmaLength), j))
            setJudgement(p, j);
        else
            j = judgePair(*candidates_[c], p);
        countJudgement(*candidates_[c], p, wasRight, j);
        return c + 1 == n_;
    }

    vertex* const* candidates_;
    size_t n_;
    std::vector<ruleSketch> sketches_;
    std::vector<long> applied_;  // pairs of the current list on which each was applied
    std::vector<uint32_t> groupStart_;
    std::vector<uint32_t> members_;
};

// Counts candidates[from..] on the first limit pairs of list (-1: all), pair
// by pair: every candidate is judged on a pair before the next pair is read,
// so each pair and its word are fetched from memory once, not once per
// candidate. For each pair the judgements still run in candidate order, as
// when the candidates are counted one after the other, so links, counts and
// the pair's last judgement come out the same. Candidates that are ruled out
// are not applied: they count the pair as not applicable, and when the last
// candidate is one of them, the pair ends with neither right nor wrong set,
// as judgePair leaves it.
}  // namespace

void countCandidate(vertex& v, trainingPair* wrongList, long wrongLimit, trainingPair* rightList,
                    long rightLimit) {
    resetCounts(v);
    // A limit of -1 never reaches 0.
    for (trainingPair* p = wrongList; p != nullptr && wrongLimit != 0; p = p->next) {
        if (wrongLimit > 0) --wrongLimit;
        countPair(v, *p, false);
    }
    for (trainingPair* p = rightList; p != nullptr && rightLimit != 0; p = p->next) {
        if (rightLimit > 0) --rightLimit;
        countPair(v, *p, true);
    }
}

void countCandidates(std::vector<vertex*>& candidates, long first, trainingPair* wrongList,
                     long wrongLimit, trainingPair* rightList, long rightLimit, bool progress) {
    const size_t from = static_cast<size_t>(first);
    for (size_t c = from; c < candidates.size(); ++c) {
        if (progress) std::printf("%d \r", static_cast<int>(c));
        resetCounts(*candidates[c]);
    }
    if (from >= candidates.size()) return;
    sketchedCandidates sketched(candidates.data() + from, candidates.size() - from);
    sketched.count(wrongList, wrongLimit, false);
    sketched.count(rightList, rightLimit, true);
}

void recountUnbounded(std::vector<vertex*>& candidates, long first, trainingPair* wrongList,
                      trainingPair* rightList) {
    // Every link on a pair still in the node's lists leads to an untested
    // candidate of the node (a chosen one took all pairs it applies to), and
    // each of those is counted from zero below, so dropping the links with the
    // counts kept in step costs nothing and leaves no pair linked twice.
    removeVertexPointersOfList(wrongList);
    removeVertexPointersOfList(rightList);
    countCandidates(candidates, first, wrongList, -1, rightList, -1, false);
}

void selectCandidate(std::vector<vertex*>& candidates, long first) {
    const size_t f = static_cast<size_t>(first);
    for (size_t s = f + 1; s < candidates.size(); ++s)
        if (comp(*candidates[f], *candidates[s]) > 0) std::swap(candidates[f], candidates[s]);
}

long removeInapplicable(std::vector<vertex*>& candidates, long first) {
    long removed = 0;
    for (size_t s = static_cast<size_t>(first) + 1; s < candidates.size(); ++s) {
        vertex* v = candidates[s];
        if (v->RR == 0 && v->WR == 0 && v->RW == 0 && v->WW == 0) {
            releaseVertex(v);
            candidates[s] = candidates.back();
            candidates.pop_back();
            ++removed;
        }
    }
    return removed;
}

void reportInductionFailure(const std::vector<vertex*>& candidates, long first,
                            const trainingPair* wrongList) {
    const long lastN = static_cast<long>(candidates.size());
    std::fprintf(stderr, "***** first:%ld >= lastN:%ld\n", first, lastN);
    std::fprintf(stderr,
                 "***** (This happens if one or more wrongly lemmatised words aren't handled by "
                 "any candidate rules.)\n");
    std::fprintf(stderr, "***** (List of candidate rules:)\n");
    std::fprintf(stderr, "***** pv:");
    for (long i = 0; i < lastN; ++i) {
        std::fprintf(stderr, "i=%d:", static_cast<int>(i));
        std::fprintf(stderr, "{%s\t%s}", candidates[i]->pattern(), candidates[i]->replacement());
        std::fprintf(stderr, "\n");
    }
    std::fprintf(stderr,
                 "***** (List of unmatched words that need better lemmatisation rule(s):)\n");
    std::fprintf(stderr, "\n***** Wrong:\n");
    if (wrongList != nullptr) {
        for (const trainingPair* p = wrongList; p != nullptr; p = p->next) {
            if (p != wrongList) std::fprintf(stderr, "\n");
            std::fprintf(stderr, "%.*s\t%.*s", static_cast<int>(p->wordLength), p->word,
                         static_cast<int>(p->lemmaLength), p->lemma ? p->lemma : "");
        }
        std::fprintf(stderr, "\n");
    }
    if (verbose) std::printf("\nBRANTLE failed\n");
    std::fprintf(stderr, "\n***** BRANTLE failed\n");
    std::exit(-1);
}

void induce(ruleNode& n, trainingPair*& parentRight, trainingPair*& parentWrong, int32_t threshold) {
    // 1. Take the pairs the rule applies to: first those of the parent's right
    //    list, then those of its wrong list; the rest go back in order.
    trainingPair* wrongList = nullptr;
    {
        trainingPair** wrongTail = &wrongList;
        trainingPair** rightTail = &n.pairs;
        trainingPair* list = parentRight;
        parentRight = nullptr;
        trainingPair** notApplicableTail = &parentRight;
        sortPairs(n, list, notApplicableTail, wrongTail, rightTail);
        list = parentWrong;
        parentWrong = nullptr;
        notApplicableTail = &parentWrong;
        sortPairs(n, list, notApplicableTail, wrongTail, rightTail);
    }
    // 2.-4. The pairs taken stop counting for the parent's candidates.
    removeVertexPointersOfList(n.pairs);
    if (wrongList == nullptr) return;
    removeVertexPointersOfList(wrongList);

    // 5. Readings with a right sibling stay for now (list A, in front) but need
    //    no child of their own.
    {
        markedReadings marked = markReadings(wrongList);
        if (marked.b == nullptr) return;
        if (marked.a != nullptr) {
            marked.aLast->next = marked.b;
            wrongList = marked.a;
        } else {
            wrongList = marked.b;
        }
    }

    // 6.-7. Candidates proposed by the wrong pairs, then by the right ones.
    auto store = std::make_unique<hash>(1000);
    for (trainingPair* p = wrongList; p != nullptr; p = p->next)
        addCandidates(*p, *store, n.rule, false);
    for (trainingPair* p = n.pairs; p != nullptr; p = p->next)
        addCandidates(*p, *store, n.rule, true);
    const int32_t n0 = store->count();
    std::vector<vertex*> candidates;
    candidates.reserve(static_cast<size_t>(n0));
    for (int32_t b = 0; b < store->size(); ++b)
        for (vertex* v = store->bucketHead(b); v != nullptr; v = v->next) {
            ++v->refCount;
            candidates.push_back(v);
        }

    // 8. No candidate at all: a leaf.
    if (n0 == 0) return;

    // 9.-11. Count every candidate once on the node's pairs.
    const bandLimits q = computeBandLimits(n0);
    countLimits limits;
    {
        const long wrongLength = listLength(wrongList);
        const long rightLength = listLength(n.pairs);
        const long total = wrongLength + rightLength;
        if (total > threshold) {
            if (verbose) std::printf("%d < %d N=   %d\n", threshold, static_cast<int>(total), n0);
            std::fprintf(stderr, "***** FAIRLY BIG THIS TRAINING SET IS! %d < %d N=   %d\n",
                         threshold, static_cast<int>(total), n0);
            limits = boundedLimits(wrongLength, rightLength, threshold);
        }
    }
    if (verbose) std::printf("             %d  \r", n0);
    countCandidates(candidates, 0, wrongList, limits.wrongLimit, n.pairs, limits.rightLimit, verbose);

    // 12. Choose the children one at a time.
    long first = 0;
    ruleNode** link = &n.firstChild;
    for (;;) {
        if (first >= static_cast<long>(candidates.size()))
            reportInductionFailure(candidates, first, wrongList);
        bandOffset = bandOffsetFor(static_cast<long>(candidates.size()), q);
        selectCandidate(candidates, first);
        ruleNode* child = new ruleNode(candidates[static_cast<size_t>(first)]);
        *link = child;
        induce(*child, n.pairs, wrongList, threshold);

        if (!limits.bounded()) {
            const long removed = removeInapplicable(candidates, first);
            if (static_cast<long>(candidates.size()) <= first + 1)
                std::fprintf(stderr,
                             "\n***** destroyed all remaining untested rule candidates because "
                             "they have become inapplicable\n");
            if (verbose && removed > 0)
                std::printf("Deleted %ld of original %d candidates (%f%%)\n", removed, n0,
                            removed * 100.0 / n0);
        }
        ++first;
        if (first >= static_cast<long>(candidates.size()))
            std::fprintf(stderr, "\n***** DANGER first %ld >= lastN %ld\n", first,
                         static_cast<long>(candidates.size()));

        // Readings set aside here leave every list but keep their links, so
        // their counts stay with the candidates.
        wrongList = markReadings(wrongList).b;

        if (limits.bounded() && wrongList != nullptr) {
            const long total = listLength(n.pairs) + listLength(wrongList);
            if (total <= threshold) {
                const long lastN = static_cast<long>(candidates.size());
                if (verbose)
                    std::printf("%d > %d lastN=%ld\n", threshold, static_cast<int>(total), lastN);
                std::fprintf(stderr,
                             "***** FAIRLY BIG THIS TRAINING SET IS! BUT NOW %d > %d lastN=%ld\n",
                             threshold, static_cast<int>(total), lastN);
                recountUnbounded(candidates, first, wrongList, n.pairs);
                limits = countLimits{};
            }
        }
        link = &child->nextSibling;
        if (wrongList == nullptr) break;
    }

    for (vertex* v : candidates) releaseVertex(v);
    candidates.clear();
    candidates.shrink_to_fit();
    store.reset();
}

ruleNode* buildTree(hash& store, trainingPair* trainingList, int32_t threshold) {
    vertex* identity;
    {
        const fullRulePair rule;
        bool isNew = false;
        identity = store.getVertex(rule, isNew);
    }
    ruleNode* root = new ruleNode(identity);
    trainingPair* right = nullptr;
    trainingPair* wrong = trainingList;
    induce(*root, right, wrong, threshold);
    if (root->firstChild != nullptr) root->firstChild = pruneRedundant(root->firstChild, root);
    return root;
}

ruleNode* buildTree(hash& store, trainingPair* trainingList) {
    return buildTree(store, trainingList, boundedCountingThreshold);
}

}  // namespace brantle
