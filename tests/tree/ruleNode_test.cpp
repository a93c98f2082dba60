/*
 * Checks what is freed, and when, as rule trees are torn down: nodes share rules by reference
 * count, and training pairs outlive the nodes that listed them. The tests build trees through the
 * fixture's builder or by linking nodes by hand, destroy them and read the global object counters.
 * A root deleted by hand must be set to null in the builder, which teardown still resets.
 */
#include <gtest/gtest.h>

#include <optional>

#include "base/counters.h"
#include "rules/store.h"
#include "ruleNode_fixture.h"
#include "tree/ruleNode.h"

namespace brantle {
namespace {

using testing::treeBuilder;
using testing::treeTest;

using RuleNode = treeTest;

TEST_F(RuleNode, CreationHoldsOneReferenceOnTheRule) {
    vertex* v = new vertex(fullRulePair("^:s$", "^:$"), nullptr);
    EXPECT_EQ(v->refCount, 0);
    ruleNode* a = new ruleNode(v);
    ruleNode* b = new ruleNode(v);
    EXPECT_EQ(v->refCount, 2);
    EXPECT_EQ(a->rule, v);
    EXPECT_EQ(a->firstChild, nullptr);
    EXPECT_EQ(a->nextSibling, nullptr);
    EXPECT_EQ(a->pairs, nullptr);

    // destroySubtree leaves the node itself allocated, so the delete is a step of its own.
    destroySubtree(a);
    delete a;
    EXPECT_EQ(v->refCount, 1);
    EXPECT_EQ(VertexCount, 1);  // b still holds it
    destroySubtree(b);
    delete b;
}

TEST_F(RuleNode, DestroyingATreeReleasesEveryRuleAndLeavesThePairs) {
    treeBuilder& t = *tree;
    t.root = t.node("^:$");
    ruleNode* s = t.adopt(t.root, t.node("^:s$"));
    ruleNode* ed = t.adopt(t.root, t.node("^:ed$"));
    ruleNode* ing = t.adopt(t.root, t.node("^:ing$"));
    t.adopt(s, t.node("^:ss$"));
    t.adopt(ed, t.node("^:eed$"));
    t.adopt(ed, t.node("^:ied$", "^:y$"));
    trainingPair* cats = t.pair("cats", "cat");
    trainingPair* dogs = t.pair("dogs", "dog");
    trainingPair* walked = t.pair("walked", "walk");
    t.give(s, {cats, dogs});
    t.give(ed, {walked});
    (void)ing;
    // One rule per node: the root, three children and three grandchildren.
    EXPECT_EQ(VertexCount, 7);

    destroySubtree(t.root);
    delete t.root;
    t.root = nullptr;
    EXPECT_EQ(VertexCount, 0);
    EXPECT_EQ(cats->next, dogs);  // the list the node held is as it was
    EXPECT_EQ(dogs->next, nullptr);
    EXPECT_EQ(walked->next, nullptr);
}

TEST_F(RuleNode, SharedRulesAndStoreHeldRulesDieWithTheirLastNode) {
    treeBuilder& t = *tree;
    // The optional lets this store die before the tree, while the other outlasts it.
    std::optional<hash> gone(std::in_place, 10);
    hash alive(10);
    bool isNew = false;
    vertex* orphan = gone->getVertex(fullRulePair("^:s$", "^:$"), isNew);
    vertex* held = alive.getVertex(fullRulePair("^:ed$", "^:$"), isNew);

    t.root = t.node("^:$");
    t.adopt(t.root, new ruleNode(orphan));
    t.adopt(t.root, new ruleNode(held));
    ruleNode* again = t.adopt(t.root, new ruleNode(held));
    t.adopt(again, new ruleNode(orphan));
    gone.reset();  // its vertex lives on through the nodes, without a store
    EXPECT_EQ(orphan->owner, nullptr);
    EXPECT_EQ(orphan->refCount, 2);
    // Two nodes make 2, so the store that still lists the rule adds no reference.
    EXPECT_EQ(held->refCount, 2);

    t.destroy();
    EXPECT_EQ(VertexCount, 0);
    // The store is still in use, so a dying rule must leave its bucket or the head would dangle.
    EXPECT_EQ(alive.bucketHead(static_cast<int32_t>(hashKey("^:ed$") % alive.size())), nullptr);
}

TEST_F(RuleNode, WideAndDeepTreesAreDestroyedWithoutDeepRecursionOverSiblings) {
    treeBuilder& t = *tree;
    t.root = t.node("^:$");
    ruleNode* last = nullptr;
    for (int i = 0; i < 100000; ++i) {
        ruleNode* c = new ruleNode(new vertex(fullRulePair("^:a$", "^:$"), nullptr));
        c->firstChild = new ruleNode(new vertex(fullRulePair("^:ba$", "^:$"), nullptr));
        (last ? last->nextSibling : t.root->firstChild) = c;
        last = c;
    }
    ruleNode* n = last->firstChild;
    // The inner assignment links the new node below the old n before n moves down to it.
    for (int i = 0; i < 1000; ++i) n = n->firstChild = new ruleNode(new vertex(fullRulePair("^:ca$", "^:$"), nullptr));
    // The root, 100000 children with one child each, and the chain of 1000: 1 + 200000 + 1000.
    EXPECT_EQ(VertexCount, 201001);
    // A frame per sibling would have about 10 bytes of the 1 MiB.
    testing::onSmallStack([&] { t.destroy(); });
    EXPECT_EQ(VertexCount, 0);
}

}  // namespace
}  // namespace brantle
