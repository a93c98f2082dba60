// Counting a node's candidates on its pairs: each candidate's six counts
// and the links from the pairs to the candidates that counted them.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "base/threadPool.h"
#include "data/trainingPair.h"
#include "rules/apply.h"
#include "rules/rulePair.h"
#include "rules/vertexPointer.h"
#include "tree/byteTrie.h"
#include "tree/competition/competition.h"
#include "tree/induceInternals.h"
#include "tree/inductionContext.h"
#include "tree/judge.h"
#include "tree/pairLists.h"
#include "tree/parallelInduction.h"

namespace brantle {

namespace {

// Gives the pair the links that one count made for it (after those it has).
void attachLinks(trainingPair& pair, std::vector<vertexPointer>& made, linkArena& arena, vertexPointerPool& pool) {
    if (made.empty()) return;
    const size_t n = pair.linkCount + made.size();
    vertexPointer* records = arena.carve(n);
    std::copy_n(pair.vertexPointers, pair.linkCount, records);
    std::copy(made.begin(), made.end(), records + pair.linkCount);
    pair.vertexPointers = records;
    pair.linkCount = static_cast<uint32_t>(n);
    pool.handedOut(made.size());
    made.clear();
}

// One judgement of v on a pair that was right (wasRight) or wrong under the
// parent rule, counted in counts (v itself, or a share of v's counts); the
// pair's link to v, if any, goes to made.
template <typename Counts>
inline void countJudgement(Counts& counts, const candidateRule& v, const trainingPair& p, bool wasRight, judgement j,
                           std::vector<vertexPointer>& made) {
    switch (j) {
    case judgement::right:
        if (wasRight) {
            made.push_back(vertexPointer::make(v.number, vertexPointer::wasRight | vertexPointer::candidateRight));
            ++counts.RR;
        } else {
            made.push_back(vertexPointer::make(v.number, vertexPointer::candidateRight));
            ++counts.WR;
        }
        break;
    case judgement::wrong:
        // A reading whose sibling is right is not held against the candidate.
        if ((p.flags & trainingPair::siblingRight) == 0) {
            made.push_back(vertexPointer::make(v.number, wasRight ? vertexPointer::wasRight : 0));
            ++(wasRight ? counts.RW : counts.WW);
        }
        break;
    case judgement::notApplicable:
        ++(wasRight ? counts.RN : counts.WN);
        break;
    }
}

inline void countPair(candidateRule& v, trainingPair& p, bool wasRight, std::vector<vertexPointer>& made,
                      linkArena& arena, inductionContext& context) {
    countJudgement(v, v, p, wasRight, judgePair(v, p, context.judged, context.apply), made);
    attachLinks(p, made, arena, context.links);
}

void resetCounts(candidateRule& v) { v.RR = v.RW = v.WR = v.WW = v.RN = v.WN = 0; }


// The candidates of one count, sketched, and filed in a trie under the
// literal text that a word must end with (the pattern's ending) and under
// the one it must begin with (its start; in UTF-8 mode only its ASCII part
// unless the pattern decodes canonically). A word that holds no '$' or ':'
// (and, in UTF-8 mode, decodes canonically) can only be matched by the
// candidates whose ending, if they have one, is filed under the word's end
// and whose start, if they have one, is filed under the word's start; the
// others are ruled out unseen.
class sketchedCandidates {
public:
    sketchedCandidates(candidateRule* const* candidates, size_t n, nodeLinks& links, inductionContext& context)
        : candidates_(candidates), n_(n), links_(links), context_(context), mode_(context.apply.mode), sketches_(n),
          trie_(textLength(candidates, n)) {
        // Each candidate under its ending and under its start, where it has
        // them: the trie node of each, or none.
        std::vector<uint32_t> endingOf(n, byteTrie::none), startOf(n, byteTrie::none);
        for (size_t c = 0; c < n; ++c) {
            ruleSketch& r = sketches_[c];
            sketchRule(*candidates[c], r);
            if (!r.valid) continue;
            const bool wholeHead = mode_ == textMode::bytes || r.canonical;
            const size_t head = wholeHead ? r.headLength : r.asciiHeadLength;
            if (r.tailLength > 0) endingOf[c] = trie_.insert(byteTrie::endings, r.tailText, r.tailLength, true);
            if (head > 0) startOf[c] = trie_.insert(byteTrie::starts, r.headText, head, false);
        }
        // The candidates of each node in candidate order, closed by n.
        const uint32_t nodes = trie_.nodes();
        std::vector<uint32_t> sizes(nodes, 0);
        for (size_t c = 0; c < n; ++c)
            for (const uint32_t node : {endingOf[c], startOf[c]})
                if (node != byteTrie::none) ++sizes[node];
        memberStart_.resize(nodes);
        uint32_t at = 0;
        for (uint32_t node = 0; node < nodes; ++node) {
            memberStart_[node] = at;
            at += sizes[node] + 1;
        }
        members_.assign(at, static_cast<uint32_t>(n));
        std::vector<uint32_t> fill(memberStart_);
        const size_t words = (n + 63) / 64;
        noEnding_.assign(words, 0);
        noStart_.assign(words, 0);
        for (size_t c = 0; c < n; ++c) {
            const uint64_t bit = uint64_t{1} << (c & 63);
            if (endingOf[c] != byteTrie::none)
                members_[fill[endingOf[c]]++] = static_cast<uint32_t>(c);
            else
                noEnding_[c >> 6] |= bit;
            if (startOf[c] != byteTrie::none)
                members_[fill[startOf[c]]++] = static_cast<uint32_t>(c);
            else
                noStart_[c >> 6] |= bit;
        }
    }

    // Counts all candidates on the first limit pairs of list (-1: all);
    // long lists in shares on the pass's threads.
    void count(trainingPair* list, long limit, bool wasRight) {
        std::vector<trainingPair*>* gathered = nullptr;
        if (context_.parallel != nullptr) {
            // One walk tells whether the list is long enough for the threads.
            gathered = &context_.gathered;
            gatherPairs(list, limit, *gathered);
            if (gathered->size() > context_.parallel->minimumSplitPairs()) {
                countOnThreads(*gathered, wasRight);
                gathered->clear();
                return;
            }
        }
        counter own{noMarks(), noMarks(), std::vector<long>(n_, 0), {}, &context_.judged, &context_.links,
                    &links_.own(), {}};
        long pairs = 0;
        if (gathered != nullptr) {
            for (trainingPair* p : *gathered) countOnePair(*p, wasRight, own);
            pairs = static_cast<long>(gathered->size());
            gathered->clear();
        } else {
            for (trainingPair* p = list; p != nullptr && limit != 0; p = p->next) {
                if (limit > 0) --limit;
                ++pairs;
                countOnePair(*p, wasRight, own);
            }
        }
        for (size_t c = 0; c < n_; ++c)
            (wasRight ? candidates_[c]->RN : candidates_[c]->WN) += static_cast<int32_t>(pairs - own.applied[c]);
    }

private:
    // What one thread counts into: the candidates themselves (counts empty)
    // or shares of their counts, with its own buffers and link records.
    struct counter {
        // The candidates filed under the current pair's ending and under its start.
        std::vector<uint64_t> endingMarks, startMarks;
        std::vector<long> applied;     // pairs on which each was applied
        std::vector<candidateCounts> counts;
        ruleOutput* judged;
        vertexPointerPool* links;
        linkArena* arena;
        std::vector<vertexPointer> made;  // the links of the pair being counted
    };

    // Every pair is judged by every candidate on its own, so shares of the
    // pairs are counted apart and the shares of the counts added up: the
    // links of each pair and the counts come out as one thread makes them.
    void countOnThreads(const std::vector<trainingPair*>& pairs, bool wasRight) {
        threadPool& threads = context_.parallel->threads();
        std::vector<counter> counters;
        std::vector<ruleOutput> outputs(static_cast<size_t>(threads.threads()));
        links_.prepareShares(threads.threads());
        for (int t = 0; t < threads.threads(); ++t)
            counters.push_back(counter{noMarks(), noMarks(), std::vector<long>(n_, 0),
                                       std::vector<candidateCounts>(n_), &outputs[static_cast<size_t>(t)],
                                       &context_.parallel->newLinkPool(), &links_.share(t), {}});
        threads.parallelFor(pairs.size(), pairsPerChunk(pairs.size(), threads), [&](size_t begin, size_t end, int slot) {
            counter& own = counters[static_cast<size_t>(slot)];
            for (size_t i = begin; i < end; ++i) countOnePair(*pairs[i], wasRight, own);
        });
        for (size_t c = 0; c < n_; ++c) {
            candidateRule& v = *candidates_[c];
            long applied = 0;
            for (const counter& own : counters) {
                const candidateCounts& share = own.counts[c];
                v.RR += share.RR;
                v.RW += share.RW;
                v.WR += share.WR;
                v.WW += share.WW;
                v.RN += share.RN;
                v.WN += share.WN;
                applied += own.applied[c];
            }
            (wasRight ? v.RN : v.WN) += static_cast<int32_t>(static_cast<long>(pairs.size()) - applied);
        }
    }

    void countOnePair(trainingPair& pair, bool wasRight, counter& own) {
        trainingPair* p = &pair;
        wordSketch word;
        sketchWord(p->word, static_cast<size_t>(p->wordLength), word);
        bool lastApplied = false;
        if (word.plain && (word.canonical || mode_ == textMode::bytes)) {
            // Mark the candidates filed under the word's ends: its last
            // bytes, read backwards into the '^' before it, and its first
            // bytes, read on into the '$' behind it. Then visit those that
            // both ends let through, in candidate order.
            std::vector<uint64_t>& endings = own.endingMarks;
            std::vector<uint64_t>& starts = own.startMarks;
            auto mark = [&](uint32_t node, std::vector<uint64_t>& marks) {
                for (const uint32_t* m = &members_[memberStart_[node]]; *m != n_; ++m)
                    marks[*m >> 6] |= uint64_t{1} << (*m & 63);
            };
            const size_t length = word.length;
            uint32_t node = byteTrie::endings;
            for (size_t i = 0; i <= length; ++i) {
                node = trie_.child(node, i < length ? static_cast<unsigned char>(word.word[length - 1 - i]) : '^');
                if (node == byteTrie::none) break;
                mark(node, endings);
            }
            node = byteTrie::starts;
            for (size_t i = 0; i <= length; ++i) {
                node = trie_.child(node, i < length ? static_cast<unsigned char>(word.word[i]) : '$');
                if (node == byteTrie::none) break;
                mark(node, starts);
            }
            for (size_t i = 0; i < endings.size(); ++i) {
                uint64_t bits = (endings[i] | noEnding_[i]) & (starts[i] | noStart_[i]);
                endings[i] = 0;
                starts[i] = 0;
                while (bits != 0) {
                    const size_t c = 64 * i + static_cast<size_t>(std::countr_zero(bits));
                    bits &= bits - 1;
                    lastApplied = judge(c, *p, word, wasRight, own);
                }
            }
        } else {
            for (size_t c = 0; c < n_; ++c) lastApplied = judge(c, *p, word, wasRight, own);
        }
        if (!lastApplied) p->flags &= ~static_cast<uint32_t>(trainingPair::right | trainingPair::wrong);
        attachLinks(*p, own.made, *own.arena, *own.links);
    }

    // A counter's marks, all clear: a bit per candidate.
    std::vector<uint64_t> noMarks() const { return std::vector<uint64_t>(noEnding_.size(), 0); }

    static size_t textLength(candidateRule* const* candidates, size_t n) {
        size_t total = 0;
        for (size_t c = 0; c < n; ++c) total += std::strlen(candidates[c]->pattern());
        return total;
    }

    // True when the candidate was applied and is the last of all, so that
    // its judgement stays in the pair's flags.
    [[gnu::always_inline]] bool judge(size_t c, trainingPair& p, const wordSketch& word, bool wasRight,
                                      counter& own) {
        if (cannotApply(sketches_[c], word, mode_)) return false;
        return applyAndCount(c, p, word, wasRight, own);
    }

    // The rest of judge, kept out of line: most visits end in a rejection,
    // and the visiting loop stays small without it.
    [[gnu::noinline]] bool applyAndCount(size_t c, trainingPair& p, const wordSketch& word, bool wasRight,
                                         counter& own) {
        const ruleSketch& sketch = sketches_[c];
        ++own.applied[c];
        judgement j;
        if (judgeQuickly(sketch, word, p.lemma, static_cast<size_t>(p.lemmaLength), j, mode_))
            setJudgement(p, j);
        else
            j = judgePair(*candidates_[c], p, *own.judged, context_.apply);
        if (own.counts.empty())
            countJudgement(*candidates_[c], *candidates_[c], p, wasRight, j, own.made);
        else
            countJudgement(own.counts[c], *candidates_[c], p, wasRight, j, own.made);
        return c + 1 == n_;
    }

    candidateRule* const* candidates_;
    size_t n_;
    nodeLinks& links_;
    inductionContext& context_;
    const textMode mode_;
    std::vector<ruleSketch> sketches_;
    byteTrie trie_;
    std::vector<uint32_t> memberStart_;  // per trie node
    std::vector<uint32_t> members_;
    // One bit per candidate: it has no ending (no start) filed.
    std::vector<uint64_t> noEnding_, noStart_;
};

}  // namespace

void countCandidate(candidateRule& v, trainingPair* wrongList, long wrongLimit, trainingPair* rightList,
                    long rightLimit, nodeLinks& links, inductionContext& context) {
    resetCounts(v);
    std::vector<vertexPointer> made;
    // A limit of -1 never reaches 0.
    for (trainingPair* p = wrongList; p != nullptr && wrongLimit != 0; p = p->next) {
        if (wrongLimit > 0) --wrongLimit;
        countPair(v, *p, false, made, links.own(), context);
    }
    for (trainingPair* p = rightList; p != nullptr && rightLimit != 0; p = p->next) {
        if (rightLimit > 0) --rightLimit;
        countPair(v, *p, true, made, links.own(), context);
    }
}

// Counts candidates[from..] on the first limit pairs of list (-1: all), pair
// by pair: every candidate is judged on a pair before the next pair is read,
// so each pair and its word are fetched from memory once, not once per
// candidate. For each pair the judgements still run in candidate order, as
// when the candidates are counted one after the other, so links, counts and
// the pair's last judgement come out the same. Candidates that are ruled out
// are not applied: they count the pair as not applicable, and when the last
// candidate is one of them, the pair ends with neither right nor wrong set,
// as judgePair leaves it.
void countCandidates(std::vector<candidateRule*>& candidates, long first, trainingPair* wrongList,
                     long wrongLimit, trainingPair* rightList, long rightLimit, bool progress,
                     nodeLinks& links, inductionContext& context) {
    const size_t from = static_cast<size_t>(first);
    if (from == 0) {
        // Link records hold 30 bits of a candidate's number.
        if (candidates.size() > vertexPointer::candidateLimit) throw std::bad_alloc();
        for (size_t c = 0; c < candidates.size(); ++c) candidates[c]->number = static_cast<uint32_t>(c);
    }
    for (size_t c = from; c < candidates.size(); ++c) {
        if (progress) std::fprintf(context.out, "%d \r", static_cast<int>(c));
        resetCounts(*candidates[c]);
    }
    if (from >= candidates.size()) return;
    sketchedCandidates sketched(candidates.data() + from, candidates.size() - from, links, context);
    sketched.count(wrongList, wrongLimit, false);
    sketched.count(rightList, rightLimit, true);
}

void recountUnbounded(std::vector<candidateRule*>& candidates, long first, const std::vector<candidateRule*>& numbered,
                      trainingPair* wrongList, trainingPair* rightList, nodeLinks& links,
                      inductionContext& context) {
    // Every link on a pair still in the node's lists leads to an untested
    // candidate of the node (a chosen one took all pairs it applies to), and
    // each of those is counted from zero below, so dropping the links with the
    // counts kept in step costs nothing and leaves no pair linked twice.
    removeVertexPointersOfList(wrongList, context.links, numbered.data());
    removeVertexPointersOfList(rightList, context.links, numbered.data());
    countCandidates(candidates, first, wrongList, -1, rightList, -1, false, links, context);
}
}  // namespace brantle
