#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "base/counters.h"
#include "rules/store.h"
#include "ruleNode_fixture.h"
#include "tree/ruleNode.h"

namespace brantle {
namespace {

using testing::treeBuilder;
using testing::treeTest;

using RuleNode = treeTest;

TEST_F(RuleNode, ANodeKeepsItsRuleWhenTheCandidateAndItsStoreAreGone) {
    ruleNodeArena arena;
    ruleNode* node = nullptr;
    {
        candidateStore store(10);
        bool isNew = false;
        candidateRule* chosen = store.candidateFor(fullRulePair("^:ied$", "^:y$"), isNew);
        node = &arena.make(*chosen);
        EXPECT_EQ(chosen->refCount, 0);  // the node holds no reference
    }
    EXPECT_EQ(VertexCount, 0);
    EXPECT_STREQ(node->rule.pattern(), "^:ied$");
    EXPECT_STREQ(node->rule.replacement(), "^:y$");
    EXPECT_EQ(node->firstChild, nullptr);
    EXPECT_EQ(node->nextSibling, nullptr);
    EXPECT_EQ(node->pairs, nullptr);
}

TEST_F(RuleNode, AMovedTreeLeavesAnEmptyOneAndResetFreesEveryNode) {
    ruleTree grown{fullRulePair()};
    ruleNode& child = grown.nodes().make(fullRulePair("^:s$", "^:$"));
    grown->firstChild = &child;
    ruleTree moved(std::move(grown));
    EXPECT_FALSE(grown);
    EXPECT_EQ(moved->firstChild, &child);
    ruleTree assigned;
    assigned = std::move(moved);
    EXPECT_FALSE(moved);
    ASSERT_TRUE(assigned);
    EXPECT_STREQ(assigned->rule.pattern(), "^:$");
    EXPECT_EQ(FullRulePairCount, 2);
    assigned.reset();
    EXPECT_FALSE(assigned);
    EXPECT_EQ(FullRulePairCount, 0);
}

TEST_F(RuleNode, NodesMadeOnSeveralThreadsAreDistinctAndStayPut) {
    ruleNodeArena arena;
    constexpr int threads = 4, perThread = 5000;
    std::vector<std::vector<ruleNode*>> made(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            const fullRulePair rule("^:s$", "^:$");
            for (int i = 0; i < perThread; ++i) made[static_cast<size_t>(t)].push_back(&arena.make(rule));
        });
    for (std::thread& w : workers) w.join();
    std::set<const ruleNode*> distinct;
    for (const auto& nodes : made)
        for (const ruleNode* n : nodes) {
            EXPECT_STREQ(n->rule.pattern(), "^:s$");
            distinct.insert(n);
        }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(threads * perThread));
}

TEST_F(RuleNode, WideAndDeepTreesAreFreedWithoutDeepRecursionOverSiblings) {
    treeBuilder& t = *tree;
    t.root = t.node("^:$");
    ruleNode* last = nullptr;
    for (int i = 0; i < 100000; ++i) {
        ruleNode* c = t.node("^:a$");
        c->firstChild = t.node("^:ba$");
        (last ? last->nextSibling : t.root->firstChild) = c;
        last = c;
    }
    ruleNode* n = last->firstChild;
    for (int i = 0; i < 1000; ++i) n = n->firstChild = t.node("^:ca$");
    EXPECT_EQ(FullRulePairCount, 201001);
    testing::onSmallStack([&] { tree.reset(); });
    EXPECT_EQ(FullRulePairCount, 0);
}

}  // namespace
}  // namespace brantle
