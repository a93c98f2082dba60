/*
 * Checks pruneByCutoff on trees written as text, with pairs in brackets and children in
 * parentheses. A node is judged after its own subtree: if a child is left it counts as -1 and
 * stays, otherwise its number of pairs decides. A first child goes below the cutoff, a later
 * sibling already at it. Later siblings are settled first, so one that moves up to first place has
 * already passed the stricter test.
 */
#include <gtest/gtest.h>

#include "ruleNode_fixture.h"
#include "tree/prune.h"
#include "tree/ruleNode.h"

namespace brantle {
namespace {

using testing::treeTest;

using PruneByCutoff = treeTest;

struct cutoffCase {
    const char* why;
    const char* before;
    int cutoff;
    const char* after;
    int result;
};

TEST_F(PruneByCutoff, FirstChildGoesBelowTheCutoffLaterSiblingsAtIt) {
    // In the row where all children go, cutoff 2 removes A1 and B1 with one pair each. A then
    // counts 3 and stays, while B counts 1 and goes.
    const cutoffCase cases[] = {
        {"empty first child and one-pair later siblings go", "r(A B[b] C[c1,c2] D[d])", 1, "r(C[c1,c2])", -1},
        {"a first child with one pair stays", "r(A[a] B[b])", 1, "r(A[a])", -1},
        {"a removed sibling's followers move up", "r(X[x1,x2] S[s] Z[z1,z2])", 1, "r(X[x1,x2] Z[z1,z2])", -1},
        {"nodes that keep a child stay, whatever their support", "r(A(A1[a,b,c]) B(B1[d,e,f]))", 2,
         "r(A(A1[a,b,c]) B(B1[d,e,f]))", -1},
        {"a node whose children all go is judged by its own pairs", "r(A[a,b,c](A1[x]) B[d](B1[y]))", 2,
         "r(A[a,b,c])", -1},
        {"the new first child survived as a sibling", "r(A[a] B[b1,b2,b3])", 2, "r(B[b1,b2,b3])", -1},
        {"first child and later sibling at the cutoff", "r(A[a1,a2] B[b1,b2])", 2, "r(A[a1,a2])", -1},
        {"grandchildren at both positions", "r(A(A1 A2[x] A3[y1,y2]) B[b](B1[z1,z2]))", 1,
         "r(A(A3[y1,y2]) B[b](B1[z1,z2]))", -1},
        {"a childless root gives its support", "r[p,q]", 5, "r[p,q]", 2},
        {"every child gone: the root's support", "r[p](A B[b])", 1, "r[p]", 1},
    };
    for (const cutoffCase& c : cases) {
        testing::treeBuilder t;
        t.build(c.before);
        EXPECT_EQ(pruneByCutoff(t.root, c.cutoff), c.result) << c.why;
        EXPECT_EQ(t.describe(), c.after) << c.why;
    }
}

TEST_F(PruneByCutoff, CutoffsAccumulateOnTheSameTree) {
    testing::treeBuilder& t = *tree;
    t.build("r(A[a] B[b1,b2] C[c1,c2,c3])");
    EXPECT_EQ(pruneByCutoff(t.root, 1), -1);
    EXPECT_EQ(t.describe(), "r(A[a] B[b1,b2] C[c1,c2,c3])");
    // B is judged as a later sibling and goes with its 2 pairs, then A goes with 1. Had A gone
    // first, B would have become the first child and stayed.
    EXPECT_EQ(pruneByCutoff(t.root, 2), -1);
    EXPECT_EQ(t.describe(), "r(C[c1,c2,c3])");
    EXPECT_EQ(pruneByCutoff(t.root, 3), -1);
    EXPECT_EQ(t.describe(), "r(C[c1,c2,c3])");
    EXPECT_EQ(pruneByCutoff(t.root, 4), 0);
    EXPECT_EQ(t.describe(), "r");
}

TEST_F(PruneByCutoff, RemovedNodesLeaveTheirPairsOutOfTheTree) {
    testing::treeBuilder& t = *tree;
    t.build("r(A[a1,a2] B[b])");
    // Fetched before the pruning, which removes node B; the pair itself outlives its node and is
    // read below.
    trainingPair* b = t.root->firstChild->nextSibling->pairs;
    pruneByCutoff(t.root, 1);
    EXPECT_EQ(t.describe(), "r(A[a1,a2])");
    EXPECT_EQ(t.root->pairs, nullptr);
    EXPECT_EQ(t.root->firstChild->pairs->next->next, nullptr);
    EXPECT_EQ(b->next, nullptr);
}

TEST_F(PruneByCutoff, HundredThousandChildren) {
    testing::treeBuilder& t = *tree;
    t.root = t.node("r");
    ruleNode** link = &t.root->firstChild;
    for (int i = 0; i < 100000; ++i) {
        ruleNode* n = t.node("^:a$", "^:$", "n");
        if (i % 2) t.give(n, {t.pair("xa", "x", "p"), t.pair("ya", "y", "p")});
        *link = n;
        link = &n->nextSibling;
    }
    int result = 0;
    // Recursion along nextSibling would go 100000 calls deep here. The empty nodes go at cutoff 1
    // and those with two pairs stay, which leaves half.
    testing::onSmallStack([&] { result = pruneByCutoff(t.root, 1); });
    EXPECT_EQ(result, -1);
    int kept = 0;
    for (ruleNode* n = t.root->firstChild; n; n = n->nextSibling, ++kept) ASSERT_NE(n->pairs, nullptr);
    EXPECT_EQ(kept, 50000);
}

}  // namespace
}  // namespace brantle
