#pragma once
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace brantle {

// Worker threads for the tasks of one training pass. A task that waits for
// another one that has not started yet runs it itself, so tasks may wait for
// the tasks they spawned without tying up the pool.
class threadPool {
public:
    class task;
    using taskHandle = std::shared_ptr<task>;

    // Starts threads - 1 workers: the caller's thread is the last one. A
    // worker the system will not start throws threadRefused (base/threadStart.h).
    explicit threadPool(int threads);
    threadPool(const threadPool&) = delete;
    threadPool& operator=(const threadPool&) = delete;
    ~threadPool();

    int threads() const { return static_cast<int>(workers_.size()) + 1; }

    // Queues work; its exception, if any, is kept for wait.
    taskHandle submit(std::function<void()> work);
    // Returns when the task has ended (running it here when no worker has
    // taken it yet); false when it ended with an exception, which error then holds.
    bool wait(const taskHandle& t, std::exception_ptr& error);

    // Runs body(begin, end, slot) over [0, count) in chunks of at most chunk,
    // on up to threads() threads at once; slot (0 .. threads() - 1) tells the
    // calls apart that may run at the same time. Rethrows the first exception.
    void parallelFor(size_t count, size_t chunk, const std::function<void(size_t, size_t, int)>& body);

private:
    void workLoop();
    // Ends and joins the workers.
    void stop();
    // Runs t here if no one has started it; true when it did.
    static bool claimAndRun(const taskHandle& t);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<taskHandle> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

class threadPool::task {
public:
    explicit task(std::function<void()> work) : work_(std::move(work)) {}

private:
    friend class threadPool;
    enum class state { waiting, running, done };
    std::function<void()> work_;
    std::mutex mutex_;
    std::condition_variable ended_;
    state state_ = state::waiting;
    std::exception_ptr error_;
};

}  // namespace brantle
