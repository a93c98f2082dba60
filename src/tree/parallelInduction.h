#pragma once
// Growing the subtrees of big children on other threads. Once a child has
// taken its pairs, its subtree depends on nothing else, as long as no
// homograph ring reaches from its pairs to pairs outside them; such a child
// is grown as a task while its parent goes on choosing its siblings. What a
// task prints is kept and put back where the sequential growth prints it,
// and the failure that comes first in the sequential order is the one that
// ends the run. Results are the same for every number of threads.
#include <atomic>
#include <cstddef>
#include <functional>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/memoryStream.h"
#include "base/threadPool.h"
#include "rules/vertexPointer.h"
#include "tree/competition/competition.h"
#include "tree/inductionContext.h"

namespace brantle {

struct ruleNode;
struct trainingPair;

// What the tasks of one pass share: the threads and the link counts of
// every task and every share of a count, which live as long as the pass's pairs.
class parallelPass {
public:
    parallelPass(threadPool& threads, long minimumTaskPairs, size_t minimumSplitPairs)
        : threads_(threads), minimumTaskPairs_(minimumTaskPairs), minimumSplitPairs_(minimumSplitPairs) {}
    threadPool& threads() { return threads_; }
    // Subtrees of at least this many pairs grow as tasks.
    long minimumTaskPairs() const { return minimumTaskPairs_; }
    // Lists longer than this are judged, counted and mined in shares.
    size_t minimumSplitPairs() const { return minimumSplitPairs_; }
    vertexPointerPool& newLinkPool();
    // Links that the pools of the tasks counted out and not back.
    int32_t liveLinks();

    // Progress of every task: what reports it and for which pass.
    void setReport(std::function<void(const passProgress&)> report, int pass);
    // A node made by some task, with the pairs its context placed since it
    // last told; every so many nodes the report is called, one call at a time.
    void noteNode(passProgress& ownProgress, long& pairsTold);

private:
    threadPool& threads_;
    long minimumTaskPairs_;
    size_t minimumSplitPairs_;
    std::mutex mutex_;
    std::function<void(const passProgress&)> report_;
    int pass_ = 0;
    std::atomic<long> nodes_{0};
    std::atomic<long> pairs_{0};
    std::mutex reportMutex_;
    std::vector<std::unique_ptr<vertexPointerPool>> linkPools_;
};

// One subtree grown as a task, with a context and message streams of its own.
struct subtreeTask {
    subtreeTask(const inductionContext& parent, parallelPass& pass);

    competition comp;
    memoryStream out;
    memoryStream err;
    inductionContext context;
    // Where the task's messages belong in its parent's streams.
    size_t outAt = 0;
    size_t errAt = 0;
    threadPool::taskHandle handle;
    std::exception_ptr error;
    bool joined = false;
    // The task's messages with those of its own tasks put in place, once it has ended.
    std::string finalOut;
    std::string finalErr;
};

// True when a child that took pairs and wrongList can grow apart: every
// homograph ring of those pairs lies within them.
bool growsApart(trainingPair* pairs, trainingPair* wrongList);

// Waits for the tasks spawned[from..]; rethrows the first failure among them.
void joinTasks(std::vector<std::shared_ptr<subtreeTask>>& spawned, size_t from, threadPool& threads);

// The messages of a context that spawned tasks, each task's put where it
// belongs; cut after the first task that failed, whose failure is returned.
std::exception_ptr mergeMessages(std::string ownOut, std::string ownErr,
                                 std::vector<std::shared_ptr<subtreeTask>>& spawned, std::string& out,
                                 std::string& err);

}  // namespace brantle
