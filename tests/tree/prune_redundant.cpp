#include <gtest/gtest.h>

#include "data/trainingPair.h"
#include "ruleNode_fixture.h"
#include "tree/prune.h"
#include "tree/ruleNode.h"

namespace brantle {
namespace {

using testing::treeTest;

using PruneRedundant = treeTest;

// The texts give the pairs in list order, so a row also fails when the right pairs are joined in
// the wrong order.
struct redundantCase {
    const char* why;
    const char* before;
    const char* after;
};

// Children of the root, pruned as a training pass does it. Pair words equal
// their lemmas unless written word>lemma; the root's rule is the identity.
TEST_F(PruneRedundant, RemovesNodesTheParentRuleCovers) {
    // In the first row kiss stays below, since ^:s$ would make it kis; is and was are right under
    // the identity and move up, and ^:ss$ takes the free place. In the last row ^:c$ is empty and
    // last, so ^:dc$ replaces it, but ^:a$ has both a child and a follower and stays, as just one
    // of them could take its place.
    const redundantCase cases[] = {
        {"last child covered by the parent: pairs to the front, first child up",
         "^:$[the](^:s$[is,was](^:ss$[kiss]))", "^:$[is,was,the](^:ss$[kiss])"},
        {"a compatible later sibling keeps a covered node", "^:$[the](^:s$[is] ^:es$[goes>go])",
         "^:$[the](^:s$[is] ^:es$[goes>go])"},
        {"an incompatible later sibling does not; the sibling takes its place",
         "^:$[the](^:s$[is] ^:d$[said>say])", "^:$[is,the](^:d$[said>say])"},
        {"one wrong pair keeps the node", "^:$[the](^:s$[is,cats>cat,was])", "^:$[the](^:s$[is,cats>cat,was])"},
        {"the last empty leaf goes whatever the parent holds", "^:$(^:s$[cats] ^:d$)", "^:$(^:s$[cats])"},
        {"a parent without pairs or next sibling keeps a child with pairs", "^:$(^:s$[cats])", "^:$(^:s$[cats])"},
        {"children and a later sibling keep a node", "^:$[the](^:s$[is](^:ss$[kiss]) ^:d$[said>say])",
         "^:$[the](^:s$[is](^:ss$[kiss]) ^:d$[said>say])"},
        {"a parent's next sibling lets its children be judged", "^:$(^:a$(^:ba$[ba>b]) ^:c$[c>])",
         "^:$(^:a$[ba>b] ^:c$[c>])"},
        {"later siblings merge first, so earlier pairs end up in front", "^:$[the](^:a$[x] ^:b$[y])",
         "^:$[x,y,the]"},
        {"a rule that does not apply keeps the node", "^:$(^:a$[ba>b](^:ca$[xy]) ^:c$[c>])",
         "^:$(^:a$[ba>b](^:ca$[xy]) ^:c$[c>])"},
        {"empty nodes cascade away from the end of the chain", "^:$[the](^:a$ ^:b$ ^:c$)", "^:$[the]"},
        {"an empty node with a child hands the child up",
         "^:$[the](^:a$(^:ba$>^:bx$[ba>bx]) ^:c$(^:dc$[dc>d]))", "^:$[the](^:a$(^:ba$>^:bx$[ba>bx]) ^:dc$[dc>d])"},
    };
    for (const redundantCase& c : cases) {
        testing::treeBuilder t;
        t.build(c.before);
        t.root->firstChild = pruneRedundant(t.root->firstChild, t.root, t.context);
        EXPECT_EQ(t.describe(), c.after) << c.why;
    }
}

TEST_F(PruneRedundant, JudgesUntilTheFirstFailureAndLeavesMasks) {
    testing::treeBuilder& t = *tree;
    t.build("^:$[the](^:s$[is,cats>cat,was])");
    trainingPair* is = t.root->firstChild->pairs;
    trainingPair* cats = is->next;
    trainingPair* was = cats->next;
    for (trainingPair* p : {is, cats, was}) {
        p->flags = trainingPair::wrong | trainingPair::pending;
        p->matchMask = "==#";
        p->hasMatchMask = true;
    }
    t.root->firstChild = pruneRedundant(t.root->firstChild, t.root, t.context);
    // The three pairs start as wrong. is turns right, then cats fails because the identity does
    // not give cat, and that ends the judging; was would have turned right too if it had been
    // reached. A node that stays can thus hold pairs with flags from its parent's rule.
    EXPECT_EQ(is->flags, trainingPair::right | trainingPair::pending);
    EXPECT_EQ(cats->flags, trainingPair::wrong | trainingPair::pending);
    EXPECT_EQ(was->flags, trainingPair::wrong | trainingPair::pending);  // never judged
    for (trainingPair* p : {is, cats, was}) EXPECT_EQ(p->matchMask, "==#");
}

TEST_F(PruneRedundant, NodesKeptBeforeJudgingAreNotJudged) {
    testing::treeBuilder& t = *tree;
    t.build("^:$[the](^:s$[is] ^:es$[goes>go])");
    trainingPair* is = t.root->firstChild->pairs;
    // The identity gets is right, so this flag would change if the pair were judged. The node is
    // kept earlier, because a word in es also ends in s.
    is->flags = trainingPair::wrong;
    t.root->firstChild = pruneRedundant(t.root->firstChild, t.root, t.context);
    EXPECT_EQ(t.describe(), "^:$[the](^:s$[is] ^:es$[goes>go])");
    EXPECT_EQ(is->flags, trainingPair::wrong);
}

TEST_F(PruneRedundant, TheRootIsNeverRemoved) {
    testing::treeBuilder& t = *tree;
    t.build("^:$");
    EXPECT_EQ(pruneRedundant(t.root, nullptr, t.context), t.root);
    // Without a parent the node has nowhere to hand its pairs and stays, but its children are
    // still pruned, so the empty ^:s$ goes.
    t.root->firstChild = t.node("^:s$");
    EXPECT_EQ(pruneRedundant(t.root, nullptr, t.context), t.root);
    EXPECT_EQ(t.describe(), "^:$");
}

TEST_F(PruneRedundant, OverlapLooksAtTheWholeLaterChain) {
    testing::treeBuilder& t = *tree;
    t.build("r(^:ing$ ^:s$ ^:d$ ^:t$ ^:es$ ^x:ed$)");
    ruleNode* ing = t.root->firstChild;
    ruleNode* s = ing->nextSibling;
    ruleNode* d = s->nextSibling;
    ruleNode* es = d->nextSibling->nextSibling;
    ruleNode* xed = es->nextSibling;
    EXPECT_TRUE(overlapsLaterSibling(d, s));     // only ^:es$, third in the chain, is compatible
    EXPECT_FALSE(overlapsLaterSibling(s, ing));  // every ending conflicts
    EXPECT_TRUE(overlapsLaterSibling(es, d));    // ^x:ed$, the last, ends in d as well
    EXPECT_FALSE(overlapsLaterSibling(xed, s));
    EXPECT_STREQ(s->rule.pattern(), "^:s$");  // the comparison leaves the patterns intact
    EXPECT_STREQ(xed->rule.pattern(), "^x:ed$");
}

TEST_F(PruneRedundant, HundredThousandChildren) {
    testing::treeBuilder& t = *tree;
    // Empty leaves go one after the other from the end of the chain.
    t.root = t.node("r");
    ruleNode** link = &t.root->firstChild;
    for (int i = 0; i < 100000; ++i) {
        *link = t.node("^:a$", "^:$", "n");
        link = &(*link)->nextSibling;
    }
    // Equal patterns keep a node as long as it has a follower, so the chain can be emptied only
    // from its end, and without a call per sibling on the stack.
    testing::onSmallStack([&] { t.root->firstChild = pruneRedundant(t.root->firstChild, t.root, t.context); });
    EXPECT_EQ(t.root->firstChild, nullptr);

    // Wrong pairs and equal patterns keep every node.
    link = &t.root->firstChild;
    for (int i = 0; i < 100000; ++i) {
        ruleNode* n = t.node("^:a$", "^:$", "n");
        // A follower with the same pattern keeps each node but the last. That one stays because it
        // has pairs while the root has neither pairs nor a next sibling.
        t.give(n, {t.pair("ba", "b", "p")});
        *link = n;
        link = &n->nextSibling;
    }
    ruleNode* first = t.root->firstChild;
    testing::onSmallStack([&] { t.root->firstChild = pruneRedundant(first, t.root, t.context); });
    EXPECT_EQ(t.root->firstChild, first);
    int kept = 0;
    for (ruleNode* n = first; n; n = n->nextSibling) ++kept;
    EXPECT_EQ(kept, 100000);
}

}  // namespace
}  // namespace brantle
