// The pruning walks sibling chains in loops; these tests hold them against
// the plain recursion through firstChild and nextSibling on many random
// small trees, comparing shapes, pair lists, pair flags and results.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/threadPool.h"
#include "data/trainingPair.h"
#include "rules/apply.h"
#include "ruleNode_fixture.h"
#include "tree/judge.h"
#include "tree/prune.h"
#include "tree/ruleNode.h"

namespace brantle {
namespace {

using testing::treeBuilder;
using testing::treeTest;

int referencePruneByCutoff(ruleNode* x, int c) {
    while (ruleNode* s = x->nextSibling) {
        const int r = referencePruneByCutoff(s, c);
        if (r < 0 || r > c) break;
        x->nextSibling = s->nextSibling;
        s->nextSibling = nullptr;
    }
    while (ruleNode* f = x->firstChild) {
        const int r = referencePruneByCutoff(f, c);
        if (r < 0 || r >= c) break;
        x->firstChild = f->nextSibling;
        f->nextSibling = nullptr;
    }
    if (x->firstChild) return -1;
    int n = 0;
    for (trainingPair* p = x->pairs; p; p = p->next) ++n;
    return n;
}

ruleNode* referencePruneRedundant(ruleNode* x, ruleNode* p) {
    if (x->firstChild) x->firstChild = referencePruneRedundant(x->firstChild, x);
    if (x->nextSibling) x->nextSibling = referencePruneRedundant(x->nextSibling, p);
    if (x->nextSibling && (x->firstChild || overlapsLaterSibling(x->nextSibling, x))) return x;
    if (!p) return x;
    if (x->pairs) {
        if (!p->nextSibling && !p->pairs) return x;
        trainingPair* last = nullptr;
        for (trainingPair* q = x->pairs; q; q = q->next) {
            ruleOutput out;
            if (judgePair(p->rule, *q, out, {}) != judgement::right) return x;
            last = q;
        }
        last->next = p->pairs;
        p->pairs = x->pairs;
        x->pairs = nullptr;
    }
    ruleNode* replacement = x->nextSibling ? x->nextSibling : x->firstChild;
    x->nextSibling = x->firstChild = nullptr;
    return replacement;
}

// Patterns chosen so that siblings are often, but not always, compatible,
// and words that these rules often get right.
const char* const patterns[] = {"^:a$", "^:ba$", "^:b$", "^x:$", "^x:a$", "^:ab$", "^:$"};
const char* const words[] = {"a", "ba", "xa", "xba", "ab", "xab", "b", "bb"};

// A name such as "p12", appended piece by piece (GCC 12 warns, wrongly, about
// the overlap of "p" + std::to_string(12) in optimised builds).
std::string numbered(const char* prefix, int n) {
    std::string name(prefix);
    name += std::to_string(n);
    return name;
}

struct randomTree {
    std::mt19937 rng;
    treeBuilder& t;
    int nodes = 0;
    int pairs = 0;

    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

    void givePairs(ruleNode* n) {
        for (int k = pick(3); k > 0; --k) {
            const std::string w = words[pick(8)];
            std::string lemma;
            switch (pick(4)) {
                case 0: case 1: lemma = w; break;                       // right under the identity
                case 2: lemma = w.substr(0, w.size() - 1); break;       // right under ^:a$ or ^:b$
                default: lemma = w.substr(w.size() > 1 ? 1 : 0); break;  // right under ^x:$
            }
            trainingPair* p = t.pair(w.c_str(), lemma.c_str(), numbered("p", pairs++));
            p->matchMask.assign(1, 'm');
            if (pick(2)) p->flags = trainingPair::pending;
            t.give(n, {p});
        }
    }

    void grow(ruleNode* n, int depth) {
        const int children = depth >= 4 ? 0 : pick(depth == 0 ? 6 : 4);
        for (int i = 0; i < children; ++i) {
            ruleNode* c = t.node(patterns[pick(7)], "^:$", numbered("n", nodes++));
            givePairs(c);
            t.adopt(n, c);
            grow(c, depth + 1);
        }
    }

    randomTree(unsigned seed, treeBuilder& builder) : rng(seed), t(builder) {
        t.root = t.node("^:$", "^:$", "root");
        givePairs(t.root);
        grow(t.root, 0);
    }
};

// Prunes many random trees as a training pass does (once after induction,
// then per cutoff), on the threads if given, and holds every step against
// the recursion.
void pruneAsTheRecursionDoes(threadPool* threads) {
    int changed = 0;
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        treeBuilder mine, theirs;
        randomTree a(seed, mine), b(seed, theirs);
        ASSERT_EQ(mine.describe(mine.root, true), theirs.describe(theirs.root, true));
        const std::string start = mine.describe(mine.root, true);

        // As a training pass does it: once after induction, then per cutoff.
        if (mine.root->firstChild) {
            mine.root->firstChild = pruneRedundant(mine.root->firstChild, mine.root, mine.context, threads);
            theirs.root->firstChild = referencePruneRedundant(theirs.root->firstChild, theirs.root);
        }
        ASSERT_EQ(mine.describe(mine.root, true), theirs.describe(theirs.root, true)) << "seed " << seed;
        for (int cutoff = 1; cutoff <= 3; ++cutoff) {
            ASSERT_EQ(pruneByCutoff(mine.root, cutoff, threads), referencePruneByCutoff(theirs.root, cutoff))
                << "seed " << seed << " cutoff " << cutoff;
            ASSERT_EQ(mine.describe(mine.root, true), theirs.describe(theirs.root, true))
                << "seed " << seed << " cutoff " << cutoff;
            if (mine.root->firstChild) {
                mine.root->firstChild = pruneRedundant(mine.root->firstChild, mine.root, mine.context, threads);
                theirs.root->firstChild = referencePruneRedundant(theirs.root->firstChild, theirs.root);
            }
            ASSERT_EQ(mine.describe(mine.root, true), theirs.describe(theirs.root, true))
                << "seed " << seed << " cutoff " << cutoff;
        }
        // Pruning a whole chain from its head as well, with no parent.
        ASSERT_EQ(pruneRedundant(mine.root, nullptr, mine.context, threads), mine.root);
        ASSERT_EQ(referencePruneRedundant(theirs.root, nullptr), theirs.root);
        ASSERT_EQ(mine.describe(mine.root, true), theirs.describe(theirs.root, true)) << "seed " << seed;
        if (mine.describe(mine.root, true) != start) ++changed;
    }
    EXPECT_GT(changed, 1000);  // the random trees exercise the pruning at all
}

using PruneAgainstRecursion = treeTest;

TEST_F(PruneAgainstRecursion, SameTreesPairsFlagsAndResults) { pruneAsTheRecursionDoes(nullptr); }

// The levels of a tree are settled in shares on the threads.
// ctest label: threads
TEST_F(PruneAgainstRecursion, SameOnThreads) {
    threadPool threads(4);
    pruneAsTheRecursionDoes(&threads);
}

}  // namespace
}  // namespace brantle
