// The bookkeeping of subtrees grown as tasks: which children may grow
// apart, and how their messages and failures come back in order.
#include "tree/parallelInduction.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <stdexcept>
#include <thread>

#include "induceFixture.h"

namespace brantle {
namespace {

using testing::inductionPass;

// ctest label: threads
TEST(ParallelInduction, OnlyChildrenWhoseRingsStayWithinThemGrowApart) {
    inductionPass pass("saw\tsee\nsaw\tsaw\nwalked\twalk\nrose\trise\nrose\trose\n");
    trainingPair& see = pass.pair("saw", "see");
    trainingPair& sawSaw = pass.pair("saw", "saw");
    trainingPair& walked = pass.pair("walked", "walk");
    trainingPair& rise = pass.pair("rose", "rise");
    // Relinks next on each call, so a pair can serve again in a later check. The two chains of one
    // check must not share a pair, as building the second would relink the first.
    auto chain = [](std::initializer_list<trainingPair*> pairs) {
        trainingPair* head = nullptr;
        trainingPair** tail = &head;
        for (trainingPair* p : pairs) {
            *tail = p;
            tail = &p->next;
        }
        *tail = nullptr;
        return head;
    };
    EXPECT_TRUE(growsApart(chain({&see}), chain({&sawSaw, &walked})));  // both readings of saw
    EXPECT_TRUE(growsApart(chain({&walked}), nullptr));
    EXPECT_FALSE(growsApart(chain({&see, &walked}), nullptr));           // saw/saw stays behind
    EXPECT_FALSE(growsApart(nullptr, chain({&rise})));
    for (trainingPair* p : {&see, &sawSaw, &walked, &rise})
        EXPECT_EQ(p->flags & (1u << 30), 0u) << "the mark is cleared again";
}

// A task whose messages and outcome are given.
std::shared_ptr<subtreeTask> endedTask(inductionContext& parent, parallelPass& pass, size_t outAt, size_t errAt,
                                       const char* out, const char* err, bool failed) {
    auto task = std::make_shared<subtreeTask>(parent, pass);
    task->outAt = outAt;
    task->errAt = errAt;
    task->finalOut = out;
    task->finalErr = err;
    if (failed) task->error = std::make_exception_ptr(std::runtime_error(out));
    task->joined = true;
    return task;
}

// ctest label: threads
TEST(ParallelInduction, MessagesOfTasksGoWhereTheyWereSpawnedUpToTheFirstFailure) {
    threadPool threads(2);
    parallelPass pass(threads, 1, 1);
    competition comp;
    vertexPointerPool links;
    inductionContext parent(comp, links);
    std::vector<std::shared_ptr<subtreeTask>> spawned = {
        endedTask(parent, pass, 2, 0, "[a]", "<a>", false),
        endedTask(parent, pass, 4, 1, "[b]", "<b>", false),
    };
    std::string out, err;
    // The offsets count characters of the parent's own text: [a] at 2 and [b] at 4 split 0123456
    // into 01, 23 and 456. The two streams have separate offsets, so <a> at 0 comes before x.
    EXPECT_EQ(mergeMessages("0123456", "xyz", spawned, out, err), nullptr);
    EXPECT_EQ(out, "01[a]23[b]456");
    EXPECT_EQ(err, "<a>x<b>yz");

    // A failed task ends the messages; later ones and the parent's rest go.
    spawned.insert(spawned.begin() + 1, endedTask(parent, pass, 3, 1, "[failed]", "<failed>", true));
    // The failed task sits between the others at offset 3, so the parent's 2 and the task's own
    // messages still appear, while 3456 and [b] are dropped. out and err still hold the first
    // result here and must be replaced, not extended.
    const std::exception_ptr first = mergeMessages("0123456", "xyz", spawned, out, err);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(out, "01[a]2[failed]");
    EXPECT_EQ(err, "<a>x<failed>");
    try {
        std::rethrow_exception(first);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "[failed]");
    }
}

// Subtree tasks of a pass's threads, each running work(k) for its number k.
struct spawnedWork {
    explicit spawnedWork(int threadCount) : threads(threadCount), pass(threads, 1, 1), parent(comp, links) {}
    template <typename Work>
    void spawn(int tasks, Work work) {
        for (int k = 0; k < tasks; ++k) {
            auto task = std::make_shared<subtreeTask>(parent, pass);
            task->handle = threads.submit([work, k] { work(k); });
            spawned.push_back(task);
        }
    }
    threadPool threads;
    parallelPass pass;
    competition comp;
    vertexPointerPool links;
    inductionContext parent;
    std::vector<std::shared_ptr<subtreeTask>> spawned;
};

// ctest label: threads
TEST(ParallelInduction, JoiningWaitsForEveryTaskAndRethrowsTheFirstFailure) {
    spawnedWork work(3);
    threadPool& threads = work.threads;
    std::vector<std::shared_ptr<subtreeTask>>& spawned = work.spawned;
    std::atomic<int> ran{0};
    work.spawn(6, [&ran](int k) {
        ++ran;
        if (k == 2 || k == 4) throw std::runtime_error("task " + std::to_string(k));
    });
    try {
        joinTasks(spawned, 1, threads);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "task 2");
    }
    EXPECT_FALSE(spawned[0]->joined) << "tasks before the range are not waited for";
    joinTasks(spawned, 0, threads);
    EXPECT_EQ(ran, 6);
    for (const auto& t : spawned) EXPECT_TRUE(t->joined);
}

// The one worker is held by the first task until the last one has run: the
// joining thread must run the queued tasks itself rather than wait on the
// task the worker holds (that took the root's subtrees onto one thread).
// ctest label: threads
TEST(ParallelInduction, TheJoiningThreadRunsTheTasksNoWorkerHasStarted) {
    spawnedWork work(2);
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, ran = false, waitedInVain = false;
    work.spawn(4, [&](int k) {
        std::unique_lock<std::mutex> lock(mutex);
        if (k == 0) {
            held = true;
            changed.notify_all();
            waitedInVain = !changed.wait_for(lock, std::chrono::seconds(10), [&] { return ran; });
        } else if (k == 3) {
            ran = true;
            changed.notify_all();
        }
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return held; });  // the worker holds the first task
    }
    joinTasks(work.spawned, 0, work.threads);
    EXPECT_FALSE(waitedInVain);
}

// ctest label: threads
TEST(ThreadPool, ParallelForCoversEveryIndexOnceAndKeepsSlotsApart) {
    threadPool threads(4);
    // 10007 leaves a rest of 7 when cut into hundreds, so a lost tail would show as a 0 and an
    // index handled twice as a 2.
    std::vector<int> seen(10007, 0);
    std::vector<std::atomic<int>> inSlot(threads.threads());
    std::atomic<bool> overlap{false};
    threads.parallelFor(seen.size(), 100, [&](size_t begin, size_t end, int slot) {
        // The old value is nonzero when another call is running with the same slot number. Slots
        // index a vector of threads() entries, so they must stay below that count.
        if (inSlot[static_cast<size_t>(slot)]++ != 0) overlap = true;
        for (size_t i = begin; i < end; ++i) ++seen[i];
        --inSlot[static_cast<size_t>(slot)];
    });
    for (int n : seen) EXPECT_EQ(n, 1);
    EXPECT_FALSE(overlap);
    EXPECT_THROW(threads.parallelFor(50, 1, [](size_t begin, size_t, int) {
        if (begin == 17) throw std::runtime_error("17");
    }), std::runtime_error);
}

// Signals from outside go to the thread that made the pool, which holds
// them back around its own critical steps, never to a worker.
// ctest label: threads
TEST(ThreadPool, WorkersBlockSignalsFromOutsideAndTheCallerKeepsItsMask) {
    sigset_t before, after;
    pthread_sigmask(SIG_SETMASK, nullptr, &before);
    threadPool threads(3);
    // With a null set the call only reads the mask. New threads inherit the mask of their creator,
    // so a pool that blocks signals around their creation must put the caller's mask back.
    pthread_sigmask(SIG_SETMASK, nullptr, &after);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) EXPECT_EQ(sigismember(&after, s), sigismember(&before, s));

    // Two tasks that wait for each other: at least one runs on a worker.
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> started{0};
    std::atomic<int> onWorkers{0};
    std::atomic<bool> allBlocked{true};
    auto work = [&] {
        ++started;
        while (started < 2) std::this_thread::yield();
        // The waiting caller may run one of the tasks itself; its mask is not the one under test.
        if (std::this_thread::get_id() == caller) return;
        ++onWorkers;
        sigset_t mask;
        pthread_sigmask(SIG_SETMASK, nullptr, &mask);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGPIPE})
            if (!sigismember(&mask, s)) allBlocked = false;
        if (sigismember(&mask, SIGSEGV)) allBlocked = false;  // faults must still reach their handler
    };
    std::vector<threadPool::taskHandle> tasks{threads.submit(work), threads.submit(work)};
    for (const auto& t : tasks) {
        std::exception_ptr error;
        EXPECT_TRUE(threads.wait(t, error));
    }
    EXPECT_GE(onWorkers, 1);
    EXPECT_TRUE(allBlocked);
}

}  // namespace
}  // namespace brantle
