// Recursive induction of the rule tree. Every node keeps the pairs its rule
// lemmatises right; the pairs it gets wrong propose candidate rules, which are
// counted once on all of the node's pairs and then chosen one at a time as
// children until every wrong pair has been taken by a child (or has another
// reading that is already right).
#include "tree/induce.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "data/trainingPair.h"
#include "rules/apply.h"
#include "tree/candidateTournament.h"
#include "tree/candidates.h"
#include "rules/rulePair.h"
#include "rules/store.h"
#include "rules/vertexPointer.h"
#include "tree/comp/comp.h"
#include "tree/indexedLists.h"
#include "tree/induceInternals.h"
#include "tree/inductionContext.h"
#include "tree/parallelInduction.h"
#include "tree/judge.h"
#include "tree/prune.h"
#include "tree/ruleNode.h"
#include "unicode/utf8.h"

namespace brantle {

namespace {

// A node's candidates, each holding one reference, which the list gives back
// when it goes, also when the induction fails below the node.
struct candidateReferences {
    std::vector<vertex*> list;
    candidateReferences() = default;
    candidateReferences(const candidateReferences&) = delete;
    candidateReferences& operator=(const candidateReferences&) = delete;
    ~candidateReferences() {
        for (vertex* v : list) releaseVertex(v);
    }
};

long listLength(const trainingPair* p) {
    long n = 0;
    for (; p != nullptr; p = p->next) ++n;
    return n;
}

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

namespace {

// Long lists are judged, counted and mined for candidates in chunks of this
// many pairs at most, a few chunks a thread.
size_t pairsPerChunk(size_t pairs, const threadPool& threads) {
    return std::clamp<size_t>(pairs / (4 * static_cast<size_t>(threads.threads())), 64, 2048);
}

// The pairs of a list (at most limit of them, -1: all), in order.
std::vector<trainingPair*> pairsOf(trainingPair* list, long limit = -1) {
    std::vector<trainingPair*> pairs;
    for (trainingPair* p = list; p != nullptr && limit != 0; p = p->next) {
        if (limit > 0) --limit;
        pairs.push_back(p);
    }
    return pairs;
}

// True when the list holds at least n pairs.
bool longerThan(const trainingPair* list, size_t n) {
    for (; list != nullptr; list = list->next)
        if (n-- == 0) return true;
    return false;
}

}  // namespace

judgement judgeForSorting(const ruleNode& node, const ruleSketch& rule, trainingPair& pair, ruleOutput& out,
                          const applyOptions& apply) {
    wordSketch word;
    sketchWord(pair.word, static_cast<size_t>(pair.wordLength), word);
    judgement j = judgement::notApplicable;
    if (cannotApply(rule, word, apply.mode))
        setJudgement(pair, j);
    else
        j = judgePair(*node.rule, pair, out, apply);
    if (j != judgement::notApplicable) {
        pair.matchMask.assign(out.mask.data(), out.maskLength);
        pair.hasMatchMask = true;
    }
    return j;
}

void sortPairs(const ruleNode& node, trainingPair* list, trainingPair**& notApplicableTail,
               trainingPair**& wrongTail, trainingPair**& rightTail, inductionContext& context) {
    // Most pairs of the parent do not fit a child's rule; the sketches tell
    // many of them without applying it.
    ruleSketch rule;
    sketchRule(*node.rule, rule);
    auto place = [&](trainingPair* pair, judgement j) {
        pair->next = nullptr;
        trainingPair**& tail = j == judgement::right   ? rightTail
                               : j == judgement::wrong ? wrongTail
                                                       : notApplicableTail;
        *tail = pair;
        tail = &pair->next;
        if (j == judgement::right) ++context.progress.pairsPlaced;
    };
    if (context.parallel != nullptr && longerThan(list, context.parallel->minimumSplitPairs())) {
        // Each pair is judged on its own; they go into the lists in order.
        const std::vector<trainingPair*> pairs = pairsOf(list);
        std::vector<judgement> judged(pairs.size());
        threadPool& threads = context.parallel->threads();
        std::vector<ruleOutput> outputs(static_cast<size_t>(threads.threads()));
        threads.parallelFor(pairs.size(), pairsPerChunk(pairs.size(), threads), [&](size_t begin, size_t end, int slot) {
            ruleOutput& out = outputs[static_cast<size_t>(slot)];
            for (size_t i = begin; i < end; ++i) judged[i] = judgeForSorting(node, rule, *pairs[i], out, context.apply);
        });
        for (size_t i = 0; i < pairs.size(); ++i) place(pairs[i], judged[i]);
        return;
    }
    while (list != nullptr) {
        trainingPair* pair = list;
        list = pair->next;
        place(pair, judgeForSorting(node, rule, *pair, context.judged, context.apply));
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

markedReadings markReadings(trainingPair* list) {
    markedReadings marked;
    while (list != nullptr) {
        trainingPair* pair = list;
        list = pair->next;
        if (markReading(*pair)) {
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

// The six counts of a candidate, kept apart by a thread that counts a share
// of the pairs.
struct candidateCounts {
    int32_t RR = 0, RW = 0, WR = 0, WW = 0, RN = 0, WN = 0;
};

// One judgement of v on a pair that was right (wasRight) or wrong under the
// parent rule, counted in counts (v itself, or a share of v's counts); the
// pair's link to v, if any, goes to made.
template <typename Counts>
inline void countJudgement(Counts& counts, const vertex& v, const trainingPair& p, bool wasRight, judgement j,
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

inline void countPair(vertex& v, trainingPair& p, bool wasRight, std::vector<vertexPointer>& made,
                      linkArena& arena, inductionContext& context) {
    countJudgement(v, v, p, wasRight, judgePair(v, p, context.judged, context.apply), made);
    attachLinks(p, made, arena, context.links);
}

void resetCounts(vertex& v) { v.RR = v.RW = v.WR = v.WW = v.RN = v.WN = 0; }

// Byte strings in a trie whose edges are found through one hash table. Node
// 0 is the root of the candidates' endings, read backwards from their last
// byte; node 1 the root of their ASCII starts, read forwards.
class byteTrie {
public:
    static constexpr uint32_t endings = 0, starts = 1, none = UINT32_MAX;

    // Room for strings of at most totalLength bytes in all.
    explicit byteTrie(size_t totalLength) : nodes_(2) {
        size_t capacity = 16;
        while (capacity < 2 * totalLength) capacity *= 2;
        keys_.assign(capacity, 0);
        children_.resize(capacity);
    }

    uint32_t nodes() const { return nodes_; }

    uint32_t child(uint32_t node, unsigned char b) const {
        const uint64_t key = (uint64_t{node} << 8 | b) + 1;
        for (size_t i = slot(key);; i = (i + 1) & (keys_.size() - 1)) {
            if (keys_[i] == key) return children_[i];
            if (keys_[i] == 0) return none;
        }
    }

    // The node of text[0, length) from root, read backwards when asked.
    uint32_t insert(uint32_t root, const char* text, size_t length, bool backwards) {
        uint32_t node = root;
        for (size_t i = 0; i < length; ++i) {
            const unsigned char b = static_cast<unsigned char>(backwards ? text[length - 1 - i] : text[i]);
            const uint64_t key = (uint64_t{node} << 8 | b) + 1;
            size_t at = slot(key);
            while (keys_[at] != 0 && keys_[at] != key) at = (at + 1) & (keys_.size() - 1);
            if (keys_[at] == 0) {
                keys_[at] = key;
                children_[at] = nodes_++;
            }
            node = children_[at];
        }
        return node;
    }

private:
    size_t slot(uint64_t key) const {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & (keys_.size() - 1);
    }

    uint32_t nodes_;
    std::vector<uint64_t> keys_;  // (parent << 8 | byte) + 1; 0 is a free slot
    std::vector<uint32_t> children_;
};

// The candidates of one count, sketched, and filed in a trie under the
// literal text that a word must end with (the pattern's ending) or, for those
// without one, begin with (its start; in UTF-8 mode only its ASCII part
// unless the pattern decodes canonically). A word that holds no '$' or ':'
// (and, in UTF-8 mode, decodes canonically) can only be matched by the
// candidates filed under its own ends and by the unfiled ones; the others
// are ruled out unseen.
class sketchedCandidates {
public:
    sketchedCandidates(vertex* const* candidates, size_t n, nodeLinks& links, inductionContext& context)
        : candidates_(candidates), n_(n), links_(links), context_(context), mode_(context.apply.mode), sketches_(n),
          trie_(textLength(candidates, n)) {
        std::vector<uint32_t> nodeOf(n);
        for (size_t c = 0; c < n; ++c) {
            ruleSketch& r = sketches_[c];
            sketchRule(*candidates[c], r);
            // Under the longer of the two: fewer words share it.
            const bool wholeHead = mode_ == textMode::bytes || r.canonical;
            const size_t head = !r.valid ? 0 : wholeHead ? r.headLength : r.asciiHeadLength;
            uint32_t node = byteTrie::none;
            if (r.valid && r.tailLength > 0 && r.tailLength >= head)
                node = trie_.insert(byteTrie::endings, r.tailText, r.tailLength, true);
            else if (head > 0)
                node = trie_.insert(byteTrie::starts, r.headText, head, false);
            nodeOf[c] = node;
        }
        // The candidates of each node in candidate order, closed by n.
        const uint32_t nodes = trie_.nodes();
        std::vector<uint32_t> sizes(nodes, 0);
        for (size_t c = 0; c < n; ++c)
            if (nodeOf[c] != byteTrie::none) ++sizes[nodeOf[c]];
        memberStart_.resize(nodes);
        uint32_t at = 0;
        for (uint32_t node = 0; node < nodes; ++node) {
            memberStart_[node] = at;
            at += sizes[node] + 1;
        }
        members_.assign(at, static_cast<uint32_t>(n));
        std::vector<uint32_t> fill(memberStart_);
        marks_.assign((n + 63) / 64, 0);
        unfiled_.assign(marks_.size(), 0);
        for (size_t c = 0; c < n; ++c) {
            if (nodeOf[c] != byteTrie::none)
                members_[fill[nodeOf[c]]++] = static_cast<uint32_t>(c);
            else
                unfiled_[c >> 6] |= uint64_t{1} << (c & 63);
        }
    }

    // Counts all candidates on the first limit pairs of list (-1: all);
    // long lists in shares on the pass's threads.
    void count(trainingPair* list, long limit, bool wasRight) {
        const size_t split = context_.parallel != nullptr ? context_.parallel->minimumSplitPairs() : 0;
        const bool enough = limit < 0 || static_cast<size_t>(limit) > split;
        if (context_.parallel != nullptr && enough && longerThan(list, split)) {
            countOnThreads(pairsOf(list, limit), wasRight);
            return;
        }
        counter own{std::vector<uint64_t>(marks_.size(), 0), std::vector<long>(n_, 0), {}, &context_.judged,
                    &context_.links, &links_.own(), {}};
        long pairs = 0;
        for (trainingPair* p = list; p != nullptr && limit != 0; p = p->next) {
            if (limit > 0) --limit;
            ++pairs;
            countOnePair(*p, wasRight, own);
        }
        for (size_t c = 0; c < n_; ++c)
            (wasRight ? candidates_[c]->RN : candidates_[c]->WN) += static_cast<int32_t>(pairs - own.applied[c]);
    }

private:
    // What one thread counts into: the candidates themselves (counts empty)
    // or shares of their counts, with its own buffers and link records.
    struct counter {
        std::vector<uint64_t> marks;   // the candidates to visit for the current pair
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
            counters.push_back(counter{std::vector<uint64_t>(marks_.size(), 0), std::vector<long>(n_, 0),
                                       std::vector<candidateCounts>(n_), &outputs[static_cast<size_t>(t)],
                                       &context_.parallel->newLinkPool(), &links_.share(t), {}});
        threads.parallelFor(pairs.size(), pairsPerChunk(pairs.size(), threads), [&](size_t begin, size_t end, int slot) {
            counter& own = counters[static_cast<size_t>(slot)];
            for (size_t i = begin; i < end; ++i) countOnePair(*pairs[i], wasRight, own);
        });
        for (size_t c = 0; c < n_; ++c) {
            vertex& v = *candidates_[c];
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
            // bytes, read on into the '$' behind it. Then visit them and
            // the unfiled ones in candidate order.
            std::vector<uint64_t>& marks = own.marks;
            auto mark = [&](uint32_t node) {
                for (const uint32_t* m = &members_[memberStart_[node]]; *m != n_; ++m)
                    marks[*m >> 6] |= uint64_t{1} << (*m & 63);
            };
            const size_t length = word.length;
            uint32_t node = byteTrie::endings;
            for (size_t i = 0; i <= length; ++i) {
                node = trie_.child(node, i < length ? static_cast<unsigned char>(word.word[length - 1 - i]) : '^');
                if (node == byteTrie::none) break;
                mark(node);
            }
            node = byteTrie::starts;
            for (size_t i = 0; i <= length; ++i) {
                node = trie_.child(node, i < length ? static_cast<unsigned char>(word.word[i]) : '$');
                if (node == byteTrie::none) break;
                mark(node);
            }
            for (size_t i = 0; i < marks.size(); ++i) {
                uint64_t bits = marks[i] | unfiled_[i];
                marks[i] = 0;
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

    static size_t textLength(vertex* const* candidates, size_t n) {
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

    vertex* const* candidates_;
    size_t n_;
    nodeLinks& links_;
    inductionContext& context_;
    const textMode mode_;
    std::vector<ruleSketch> sketches_;
    byteTrie trie_;
    std::vector<uint32_t> memberStart_;  // per trie node
    std::vector<uint32_t> members_;
    std::vector<uint64_t> unfiled_;  // one bit per candidate
    std::vector<uint64_t> marks_;    // all clear: the size of a counter's marks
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

void countCandidates(std::vector<vertex*>& candidates, long first, trainingPair* wrongList,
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

void recountUnbounded(std::vector<vertex*>& candidates, long first, const std::vector<vertex*>& numbered,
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

void selectCandidate(std::vector<vertex*>& candidates, long first, competition& comp) {
    const size_t f = static_cast<size_t>(first);
    for (size_t s = f + 1; s < candidates.size(); ++s)
        if (comp.compare(*candidates[f], *candidates[s]) > 0) std::swap(candidates[f], candidates[s]);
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
                            const trainingPair* wrongList, inductionContext& context) {
    const long lastN = static_cast<long>(candidates.size());
    std::string message = formatted("***** first:%ld >= lastN:%ld\n", first, lastN);
    message +=
        "***** (This happens if one or more wrongly lemmatised words aren't handled by "
        "any candidate rules.)\n";
    message += "***** (List of candidate rules:)\n";
    message += "***** pv:";
    for (long i = 0; i < lastN; ++i) {
        message += formatted("i=%d:", static_cast<int>(i));
        message += formatted("{%s\t%s}", candidates[i]->pattern(), candidates[i]->replacement());
        message += "\n";
    }
    message += "***** (List of unmatched words that need better lemmatisation rule(s):)\n";
    message += "\n***** Wrong:\n";
    if (wrongList != nullptr) {
        for (const trainingPair* p = wrongList; p != nullptr; p = p->next) {
            if (p != wrongList) message += "\n";
            message += formatted("%.*s\t%.*s", static_cast<int>(p->wordLength), p->word,
                                 static_cast<int>(p->lemmaLength), p->lemma ? p->lemma : "");
        }
        message += "\n";
    }
    if (context.verbose) std::fprintf(context.out, "\nBRANTLE failed\n");
    message += "\n***** BRANTLE failed\n";
    throw error(errorKind::internal, message);
}

namespace {

// Tells the tournament which candidates the pairs of list are linked to.
void noteLinked(const trainingPair* list, candidateTournament& tournament) {
    for (; list != nullptr; list = list->next)
        for (uint32_t k = 0; k < list->linkCount; ++k) tournament.mayHaveChanged(list->vertexPointers[k].candidate());
}

// Steps 2-4: the pairs a child took stop counting for the parent's
// candidates; the tournament, if any, is told whose counts went down.
void releaseTaken(const ruleNode& n, trainingPair* wrongList, vertex* const* parentCandidates,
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

// Steps 1-4: the pairs the rule applies to leave the parent's lists and stop
// counting for the parent's candidates (by their numbers; null when the
// lists hold no links). Returns the ones the rule gets wrong.
trainingPair* takePairs(ruleNode& n, trainingPair*& parentRight, trainingPair*& parentWrong,
                        vertex* const* parentCandidates, inductionContext& context,
                        candidateTournament* tournament = nullptr) {
    trainingPair* wrongList = sortBothLists(n, parentRight, parentWrong, context);
    releaseTaken(n, wrongList, parentCandidates, context, tournament);
    return wrongList;
}

// takePairs for a node whose lists are indexed.
trainingPair* takeIndexedPairs(ruleNode& n, indexedLists& lists, vertex* const* parentCandidates,
                               inductionContext& context, candidateTournament* tournament) {
    trainingPair* wrongList = nullptr;
    lists.take(n, n.pairs, wrongList, context);
    releaseTaken(n, wrongList, parentCandidates, context, tournament);
    return wrongList;
}

// A node indexes its lists once it has had this many children (and again
// at each doubling, if the lists were short or the counts bounded before)
// and its lists still hold this many pairs.
constexpr long childrenBeforeIndex = 16;
constexpr long pairsToIndex = 4096;
// A node with this many candidates chooses among them through a tournament.
constexpr size_t candidatesForTournament = 1024;

void growSubtree(ruleNode& n, trainingPair* wrongList, int32_t threshold, inductionContext& context);

// Joins the tasks that one growSubtree call spawned when it ends, also when
// it ends with an error, so that no task outlives the lists it works on.
class spawnedTasks {
public:
    explicit spawnedTasks(inductionContext& context) : context_(context), from_(context.spawned.size()) {}
    spawnedTasks(const spawnedTasks&) = delete;
    spawnedTasks& operator=(const spawnedTasks&) = delete;
    ~spawnedTasks() {
        if (context_.parallel == nullptr) return;
        try {
            join();
        } catch (...) {
            // The error travels on from where the tasks are merged.
        }
    }
    // Waits for them, adds up what they counted, rethrows the first failure.
    void join() {
        if (context_.parallel == nullptr || joinedAll_) return;
        joinedAll_ = true;
        std::exception_ptr first;
        try {
            joinTasks(context_.spawned, from_, context_.parallel->threads());
        } catch (...) {
            first = std::current_exception();
        }
        for (size_t k = from_; k < context_.spawned.size(); ++k) {
            const subtreeTask& t = *context_.spawned[k];
            for (int r = 0; r < 4; ++r) context_.comp.rowDecisions[r] += t.comp.rowDecisions[r];
            context_.progress.nodes += t.context.progress.nodes;
            context_.progress.pairsPlaced += t.context.progress.pairsPlaced;
        }
        if (first) std::rethrow_exception(first);
    }

private:
    inductionContext& context_;
    size_t from_;
    bool joinedAll_ = false;
};

// The growth of one task: its subtree, then its own tasks' messages put in
// place; the first failure in the sequential order is the task's.
void runSubtree(subtreeTask& task, ruleNode& child, trainingPair* wrongList, int32_t threshold) {
    std::exception_ptr failure;
    try {
        growSubtree(child, wrongList, threshold, task.context);
    } catch (...) {
        failure = std::current_exception();
    }
    std::exception_ptr first =
        mergeMessages(task.out.text(), task.err.text(), task.context.spawned, task.finalOut, task.finalErr);
    if (!first) first = failure;
    if (first) std::rethrow_exception(first);
}

// True when the lists hold at least n pairs.
bool atLeast(const trainingPair* a, const trainingPair* b, long n) {
    for (const trainingPair* list : {a, b})
        for (const trainingPair* p = list; p != nullptr && n > 0; p = p->next) --n;
    return n <= 0;
}

// Grows the child's subtree here, or as a task when it is big and apart.
void growChild(ruleNode& child, trainingPair* wrongList, int32_t threshold, inductionContext& context) {
    if (wrongList == nullptr) return;
    parallelPass* parallel = context.parallel;
    if (parallel == nullptr || !atLeast(child.pairs, wrongList, parallel->minimumTaskPairs()) ||
        !growsApart(child.pairs, wrongList)) {
        growSubtree(child, wrongList, threshold, context);
        return;
    }
    auto task = std::make_shared<subtreeTask>(context, *parallel);
    std::fflush(context.out);
    std::fflush(context.err);
    task->outAt = static_cast<size_t>(std::ftell(context.out));
    task->errAt = static_cast<size_t>(std::ftell(context.err));
    subtreeTask* t = task.get();
    ruleNode* c = &child;
    task->handle = parallel->threads().submit([t, c, wrongList, threshold] { runSubtree(*t, *c, wrongList, threshold); });
    context.spawned.push_back(std::move(task));
}

}  // namespace

void induce(ruleNode& n, trainingPair*& parentRight, trainingPair*& parentWrong, int32_t threshold,
            inductionContext& context) {
    trainingPair* wrongList = takePairs(n, parentRight, parentWrong, nullptr, context);
    if (wrongList != nullptr) growSubtree(n, wrongList, threshold, context);
}

namespace {

// The candidates of a share of the pairs, kept in the order they were
// proposed, with the messages of the pairs that proposed none.
struct proposedShare {
    std::string texts;               // pattern NUL replacement NUL, candidate after candidate
    std::vector<uint32_t> perPair;   // candidates of each pair of the share
    std::string messages;
    std::vector<size_t> messageEnds;  // where each pair's messages end
};

class shareSink final : public candidateSink {
public:
    explicit shareSink(proposedShare& share) : share_(share) {}
    void take(const char* pattern, const char* replacement) override {
        share_.texts.append(pattern).push_back('\0');
        share_.texts.append(replacement).push_back('\0');
        ++count;
    }
    uint32_t count = 0;

private:
    proposedShare& share_;
};

// Steps 6-7 for long lists: each pair proposes its candidates on its own, in
// shares on the pass's threads; they go into the store in the order of the
// pairs, which keeps the store's chains, and so every tie, as they are.
void proposeOnThreads(trainingPair* wrongList, trainingPair* rightList, hash& store, const vertex* parentRule,
                      inductionContext& context) {
    std::vector<trainingPair*> pairs = pairsOf(wrongList);
    const size_t wrongCount = pairs.size();
    for (trainingPair* p = rightList; p != nullptr; p = p->next) pairs.push_back(p);
    threadPool& threads = context.parallel->threads();
    const size_t chunk = pairsPerChunk(pairs.size(), threads);
    std::vector<proposedShare> shares((pairs.size() + chunk - 1) / chunk);
    // The buffers of candidate checks and the messages, one set per thread.
    std::vector<std::unique_ptr<inductionContext>> contexts;
    std::vector<std::unique_ptr<memoryStream>> messages;
    for (int t = 0; t < threads.threads(); ++t) {
        messages.push_back(std::make_unique<memoryStream>());
        contexts.push_back(std::make_unique<inductionContext>(context.comp, context.links));
        contexts.back()->apply = context.apply;
        contexts.back()->err = messages.back()->get();
    }
    threads.parallelFor(pairs.size(), chunk, [&](size_t begin, size_t end, int slot) {
        proposedShare& share = shares[begin / chunk];
        inductionContext& own = *contexts[static_cast<size_t>(slot)];
        memoryStream& said = *messages[static_cast<size_t>(slot)];
        const size_t before = said.size();
        for (size_t i = begin; i < end; ++i) {
            shareSink sink(share);
            proposeCandidates(*pairs[i], sink, parentRule, i >= wrongCount, own);
            share.perPair.push_back(sink.count);
            share.messageEnds.push_back(said.size() - before);
        }
        share.messages = said.text().substr(before);
    });
    for (const proposedShare& share : shares) {
        const char* text = share.texts.c_str();
        size_t messageFrom = 0;
        for (size_t k = 0; k < share.perPair.size(); ++k) {
            std::fwrite(share.messages.data() + messageFrom, 1, share.messageEnds[k] - messageFrom, context.err);
            messageFrom = share.messageEnds[k];
            for (uint32_t c = 0; c < share.perPair[k]; ++c) {
                const char* pattern = text;
                const char* replacement = pattern + std::strlen(pattern) + 1;
                text = replacement + std::strlen(replacement) + 1;
                bool isNew = false;
                store.getVertex(pattern, replacement, isNew);
            }
        }
    }
}

// Steps 5-12: the children of a node that took its pairs.
void growSubtree(ruleNode& n, trainingPair* wrongList, int32_t threshold, inductionContext& context) {
    spawnedTasks tasks(context);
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
    if (context.parallel != nullptr && (longerThan(wrongList, context.parallel->minimumSplitPairs()) ||
                                        longerThan(n.pairs, context.parallel->minimumSplitPairs()))) {
        proposeOnThreads(wrongList, n.pairs, *store, n.rule, context);
    } else {
        for (trainingPair* p = wrongList; p != nullptr; p = p->next)
            addCandidates(*p, *store, n.rule, false, context);
        for (trainingPair* p = n.pairs; p != nullptr; p = p->next)
            addCandidates(*p, *store, n.rule, true, context);
    }
    const int32_t n0 = store->count();
    candidateReferences held;
    std::vector<vertex*>& candidates = held.list;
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
            if (context.verbose) std::fprintf(context.out, "%d < %d N=   %d\n", threshold, static_cast<int>(total), n0);
            std::fprintf(context.err, "***** FAIRLY BIG THIS TRAINING SET IS! %d < %d N=   %d\n",
                         threshold, static_cast<int>(total), n0);
            limits = boundedLimits(wrongLength, rightLength, threshold);
        }
    }
    if (context.verbose) std::fprintf(context.out, "             %d  \r", n0);
    nodeLinks links;
    countCandidates(candidates, 0, wrongList, limits.wrongLimit, n.pairs, limits.rightLimit, context.verbose, links,
                    context);
    // The candidates by the numbers the count gave them, which the links use.
    const std::vector<vertex*> numbered = candidates;

    // 12. Choose the children one at a time.
    long first = 0;
    ruleNode** link = &n.firstChild;
    // Set once the node has many children: then it holds n.pairs and wrongList.
    std::unique_ptr<indexedLists> indexed;
    // With many candidates and no bound on the count, the choices and
    // removals go through a tournament.
    std::unique_ptr<candidateTournament> tournament;
    if (!limits.bounded() && candidates.size() >= candidatesForTournament && ranksStrictly(context.comp))
        tournament = std::make_unique<candidateTournament>(candidates, context.comp);
    for (;;) {
        if (first >= static_cast<long>(candidates.size())) {
            if (indexed) {
                n.pairs = indexed->rightList();
                wrongList = indexed->wrongList();
            }
            reportInductionFailure(candidates, first, wrongList, context);
        }
        context.comp.bandOffset = bandOffsetFor(static_cast<long>(candidates.size()), q);
        if (tournament)
            tournament->select(first);
        else
            selectCandidate(candidates, first, context.comp);
        ruleNode* child = new ruleNode(candidates[static_cast<size_t>(first)]);
        *link = child;
        if (context.parallel != nullptr)
            context.parallel->noteNode(context.progress, context.pairsTold);
        else if (context.report && ++context.progress.nodes % inductionContext::nodesPerReport == 0)
            context.report(context.progress);
        trainingPair* childWrong;
        if (indexed) {
            childWrong = takeIndexedPairs(*child, *indexed, numbered.data(), context, tournament.get());
        } else {
            childWrong = takePairs(*child, n.pairs, wrongList, numbered.data(), context, tournament.get());
            // The whole walk of takePairs has just left every pair of both
            // lists with neither right nor wrong set, as the index needs.
            const bool indexNow =
                first >= childrenBeforeIndex && std::has_single_bit(static_cast<unsigned long>(first));
            if (indexNow && !limits.bounded() && wrongList != nullptr && atLeast(n.pairs, wrongList, pairsToIndex)) {
                indexed = std::make_unique<indexedLists>(n.pairs, wrongList, context.apply.mode);
                n.pairs = nullptr;
                wrongList = nullptr;
            }
        }
        growChild(*child, childWrong, threshold, context);

        if (!limits.bounded()) {
            const long removed =
                tournament ? tournament->removeInapplicable(first) : removeInapplicable(candidates, first);
            if (static_cast<long>(candidates.size()) <= first + 1)
                std::fprintf(context.err,
                             "\n***** destroyed all remaining untested rule candidates because "
                             "they have become inapplicable\n");
            if (context.verbose && removed > 0)
                std::fprintf(context.out, "Deleted %ld of original %d candidates (%f%%)\n", removed, n0,
                            removed * 100.0 / n0);
        }
        ++first;
        if (first >= static_cast<long>(candidates.size()))
            std::fprintf(context.err, "\n***** DANGER first %ld >= lastN %ld\n", first,
                         static_cast<long>(candidates.size()));

        // Readings set aside here leave every list but keep their links, so
        // their counts stay with the candidates.
        if (indexed)
            indexed->markReadings();
        else
            wrongList = markReadings(wrongList).b;

        if (limits.bounded() && wrongList != nullptr) {
            const long total = listLength(n.pairs) + listLength(wrongList);
            if (total <= threshold) {
                const long lastN = static_cast<long>(candidates.size());
                if (context.verbose)
                    std::fprintf(context.out, "%d > %d lastN=%ld\n", threshold, static_cast<int>(total), lastN);
                std::fprintf(context.err,
                             "***** FAIRLY BIG THIS TRAINING SET IS! BUT NOW %d > %d lastN=%ld\n",
                             threshold, static_cast<int>(total), lastN);
                recountUnbounded(candidates, first, numbered, wrongList, n.pairs, links, context);
                limits = countLimits{};
            }
        }
        link = &child->nextSibling;
        if (indexed ? indexed->wrongEmpty() : wrongList == nullptr) break;
    }
    if (indexed) n.pairs = indexed->rightList();

    // The children's subtrees are grown before the candidates go.
    tasks.join();
    for (vertex* v : candidates) releaseVertex(v);
    candidates.clear();
    candidates.shrink_to_fit();
    store.reset();
}

}  // namespace

ruleTree buildTree(hash& store, trainingPair* trainingList, int32_t threshold, inductionContext& context) {
    vertex* identity;
    {
        const fullRulePair rule;
        bool isNew = false;
        identity = store.getVertex(rule, isNew);
    }
    ruleTree root(new ruleNode(identity));
    trainingPair* right = nullptr;
    trainingPair* wrong = trainingList;
    induce(*root, right, wrong, threshold, context);
    if (root->firstChild != nullptr) root->firstChild = pruneRedundant(root->firstChild, root.get(), context);
    return root;
}

ruleTree buildTree(hash& store, trainingPair* trainingList, inductionContext& context) {
    return buildTree(store, trainingList, boundedCountingThreshold, context);
}

}  // namespace brantle
