#pragma once
// The node and pruning tests: hand-built trees, a thread with a small stack,
// and a fixture that finds every rule and pair object freed.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <memory>

#include "base/counters.h"
#include "support/treeBuilder.h"

namespace brantle::testing {

using testing_support::treeBuilder;

// Runs f on a thread with a stack of 1 MiB: enough for walks as deep as
// the tree, far too little for a recursion per sibling of a wide node.
inline void onSmallStack(std::function<void()> f) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 1024 * 1024);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
        (*static_cast<std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, &f), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// Every test leaves no object of the rule and pair classes alive.
class treeTest : public ::testing::Test {
protected:
    void TearDown() override {
        tree.reset();
        EXPECT_EQ(VertexCount, 0);
        EXPECT_EQ(RulePairCount, 0);
        EXPECT_EQ(FullRulePairCount, 0);
        EXPECT_EQ(TrainingPairCount, 0);
        EXPECT_EQ(HashCount, 0);
    }
    std::unique_ptr<treeBuilder> tree = std::make_unique<treeBuilder>();
};

}  // namespace brantle::testing
