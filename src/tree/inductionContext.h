#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "base/settings.h"
#include "rules/apply.h"
#include "tree/candidateBuffers.h"

namespace brantle {

struct competition;
class vertexPointerPool;
class parallelPass;
class ruleNodeArena;
struct subtreeTask;
struct trainingPair;

// What the induction of one pass works with besides its pairs, its store and
// its tree: the run's competition function, the count of the pass's links,
// how rules read texts, where messages go, and the buffers that rule
// applications and candidate extraction write into.
struct inductionContext {
    inductionContext(competition& comp, vertexPointerPool& links) : comp(comp), links(links) {}
    inductionContext(const inductionContext&) = delete;
    inductionContext& operator=(const inductionContext&) = delete;

    competition& comp;
    vertexPointerPool& links;  // counts the pair-to-candidate links made and dropped here
    applyOptions apply;  // text mode and suffix-only
    bool verbose = false;
    FILE* out = stdout;  // progress and verbose lines
    FILE* err = stderr;  // warnings
    ruleOutput judged;   // the last judgement of a pair, whose mask sortPairs keeps
    ruleOutput checked;  // candidate checks, which must leave judged alone
    candidateBuffers extraction;
    // The pairs of a list that sortPairs or a count is about to judge,
    // gathered in one walk: they are judged here or in shares on threads.
    std::vector<trainingPair*> gathered;

    // Progress of the pass, told to report every so many nodes (with
    // threads, through the pass's totals: pairsTold is what this context
    // has added to them).
    passProgress progress;
    long pairsTold = 0;
    std::function<void(const passProgress&)> report;
    static constexpr long nodesPerReport = 1024;
    // Called between the long steps of growing a node and before each child
    // (the root's take seconds on a large list), where it may throw to end
    // the run; the tasks on other threads call it too.
    std::function<void()> interruptionPoint;

    // Growth on several threads: the pass's threads (null: all here), and
    // the tasks spawned into this context's message streams, in order.
    parallelPass* parallel = nullptr;
    std::vector<std::shared_ptr<subtreeTask>> spawned;
    // Where the nodes of the tree being grown are made.
    ruleNodeArena* nodes = nullptr;
};

}  // namespace brantle
