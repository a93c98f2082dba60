#include "base/threadPool.h"

#include <algorithm>
#include <atomic>

#include "base/signalMask.h"
#include "base/threadStart.h"

namespace brantle {

threadPool::threadPool(int threads) {
    const externalSignalsBlocked inherited;
    try {
        for (int k = 1; k < threads; ++k) workers_.push_back(startThread([this] { workLoop(); }));
    } catch (...) {
        stop();  // the workers started so far end before the refusal travels on
        throw;
    }
}

threadPool::~threadPool() { stop(); }

void threadPool::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
}

threadPool::taskHandle threadPool::submit(std::function<void()> work) {
    auto t = std::make_shared<task>(std::move(work));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(t);
    }
    wake_.notify_one();
    return t;
}

bool threadPool::claimAndRun(const taskHandle& t) {
    {
        std::lock_guard<std::mutex> lock(t->mutex_);
        if (t->state_ != task::state::waiting) return false;
        t->state_ = task::state::running;
    }
    std::exception_ptr error;
    try {
        t->work_();
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard<std::mutex> lock(t->mutex_);
        t->error_ = error;
        t->state_ = task::state::done;
        t->work_ = nullptr;  // what it captured goes now, not with the last handle
    }
    t->ended_.notify_all();
    return true;
}

void threadPool::workLoop() {
    for (;;) {
        taskHandle t;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // An empty queue here means stopping: tasks still queued at destruction are taken
            // first.
            if (queue_.empty()) return;
            t = std::move(queue_.front());
            queue_.pop_front();
        }
        claimAndRun(t);
    }
}

bool threadPool::wait(const taskHandle& t, std::exception_ptr& error) {
    claimAndRun(t);
    std::unique_lock<std::mutex> lock(t->mutex_);
    t->ended_.wait(lock, [&] { return t->state_ == task::state::done; });
    error = t->error_;
    return !error;
}

void threadPool::parallelFor(size_t count, size_t chunk, const std::function<void(size_t, size_t, int)>& body) {
    if (count == 0) return;
    chunk = std::max<size_t>(chunk, 1);
    // Rounds up: 10 items in chunks of 4 give 3 chunks, [0, 4), [4, 8) and [8, 10).
    const size_t chunks = (count + chunk - 1) / chunk;
    const int slots = static_cast<int>(std::min<size_t>(chunks, static_cast<size_t>(threads())));
    std::atomic<size_t> next{0};
    auto run = [&](int slot) {
        for (size_t c; (c = next.fetch_add(1)) < chunks;) body(c * chunk, std::min(count, (c + 1) * chunk), slot);
    };
    std::vector<taskHandle> helpers;
    for (int s = 1; s < slots; ++s) helpers.push_back(submit([&run, s] { run(s); }));
    std::exception_ptr first;
    try {
        run(0);
    } catch (...) {
        first = std::current_exception();
        next = chunks;  // no further chunks
    }
    // Every helper must have ended before this call returns or throws, since they hold references
    // to its locals.
    for (const taskHandle& h : helpers) {
        std::exception_ptr error;
        if (!wait(h, error) && !first) first = error;
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace brantle
