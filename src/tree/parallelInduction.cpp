#include "tree/parallelInduction.h"

#include <vector>

#include "data/trainingPair.h"

namespace brantle {

vertexPointerPool& parallelPass::newLinkPool() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Pools are held by pointer, so references handed out earlier stay valid when the vector
    // grows.
    linkPools_.push_back(std::make_unique<vertexPointerPool>());
    return *linkPools_.back();
}

int32_t parallelPass::liveLinks() {
    std::lock_guard<std::mutex> lock(mutex_);
    int32_t live = 0;
    for (const auto& pool : linkPools_) live += pool->live();
    return live;
}

void parallelPass::setReport(std::function<void(const passProgress&)> report, int pass) {
    report_ = std::move(report);
    pass_ = pass;
}

void parallelPass::noteNode(passProgress& ownProgress, long& pairsTold) {
    // Adds only the growth since the last call: with 50 pairs placed and 30 told, the total rises
    // by 20.
    pairs_ += ownProgress.pairsPlaced - pairsTold;
    pairsTold = ownProgress.pairsPlaced;
    const long nodes = ++nodes_;
    if (!report_ || nodes % inductionContext::nodesPerReport != 0) return;
    std::lock_guard<std::mutex> lock(reportMutex_);
    passProgress totals;
    totals.pass = pass_;
    totals.nodes = nodes;
    totals.pairsPlaced = pairs_;
    report_(totals);
}

subtreeTask::subtreeTask(const inductionContext& parent, parallelPass& pass)
    : comp(parent.comp), context(comp, pass.newLinkPool()) {
    // The row counts of the weighted functions start afresh; the parent adds them up.
    for (int& d : comp.rowDecisions) d = 0;
    context.apply = parent.apply;
    context.verbose = parent.verbose;
    context.interruptionPoint = parent.interruptionPoint;
    context.out = out.get();
    context.err = err.get();
    context.parallel = parent.parallel;
    context.nodes = parent.nodes;
}

namespace {

// A mark for the readings among the pairs a child took, set and cleared
// again before the child can start; no other code uses this bit.
constexpr uint32_t taken = 1u << 30;

}  // namespace

bool growsApart(trainingPair* pairs, trainingPair* wrongList) {
    // Only pairs with other readings have rings that can reach outside the
    // lists, and only they can be met in a ring: they alone are marked.
    std::vector<trainingPair*> readings;
    for (trainingPair* list : {pairs, wrongList})
        for (trainingPair* p = list; p != nullptr; p = p->next)
            if (p->alternative != p) {
                p->flags |= taken;
                readings.push_back(p);
            }
    bool apart = true;
    for (size_t k = 0; k < readings.size() && apart; ++k)
        for (const trainingPair* q = readings[k]->alternative; q != readings[k]; q = q->alternative)
            if ((q->flags & taken) == 0) {
                apart = false;
                break;
            }
    for (trainingPair* p : readings) p->flags &= ~taken;
    return apart;
}

void joinTasks(std::vector<std::shared_ptr<subtreeTask>>& spawned, size_t from, threadPool& threads) {
    // The workers take queued tasks from the front, so the joining thread
    // waits from the back: it runs the tasks no one has started yet itself
    // instead of waiting on each one a worker has just taken. The failure
    // that travels on is the first in the order of spawning.
    std::exception_ptr first;
    for (size_t k = spawned.size(); k-- > from;) {
        subtreeTask& t = *spawned[k];
        if (t.joined) continue;
        std::exception_ptr error;
        if (!threads.wait(t.handle, error)) t.error = error;
        t.joined = true;
        if (t.error) first = t.error;
    }
    if (first) std::rethrow_exception(first);
}

std::exception_ptr mergeMessages(std::string ownOut, std::string ownErr,
                                 std::vector<std::shared_ptr<subtreeTask>>& spawned, std::string& out,
                                 std::string& err) {
    out.clear();
    err.clear();
    size_t outFrom = 0, errFrom = 0;
    for (const auto& task : spawned) {
        // With ownOut "abcd" and tasks spawned at 1 and 3, the result is a, first task, bc, second
        // task, d.
        out.append(ownOut, outFrom, task->outAt - outFrom);
        err.append(ownErr, errFrom, task->errAt - errFrom);
        outFrom = task->outAt;
        errFrom = task->errAt;
        out += task->finalOut;
        err += task->finalErr;
        // The merged text ends with the failed task's own; whatever the parent or later tasks
        // wrote after it is dropped.
        if (task->error) return task->error;
    }
    out.append(ownOut, outFrom, std::string::npos);
    err.append(ownErr, errFrom, std::string::npos);
    return nullptr;
}

}  // namespace brantle
