// Training on a thread of its own that the caller can stop while it waits.
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "base/signalMask.h"
#include "base/threadStart.h"
#include "brantle/training.h"

namespace brantle {

namespace {

// Thrown from an interruption point to end a training that was asked to stop.
struct stopRequested {};

template <class Input>
std::optional<trainingResult> trainOnThread(const std::function<bool()>& keepGoing, const Input& input,
                                            const trainingOptions& options, std::chrono::milliseconds interval) {
    std::atomic<bool> stop{false};
    trainingOptions own = options;
    own.interruptionPoint = [&stop, inner = options.interruptionPoint] {
        if (stop.load()) throw stopRequested{};
        if (inner) inner();
    };
    own.progress = [&stop, inner = options.progress](int pass, long nodes, long pairsPlaced) {
        if (stop.load()) throw stopRequested{};
        if (inner) inner(pass, nodes, pairsPlaced);
    };

    std::optional<trainingResult> result;
    std::exception_ptr failure;
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread worker;
    {
        const externalSignalsBlocked signalsStayHere;
        worker = startThread([&] {
            try {
                result = train(input, own);
            } catch (const stopRequested&) {
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard<std::mutex> hold(lock);
            done = true;
            ended.notify_all();
        });
    }
    bool stopped = false;
    try {
        std::unique_lock<std::mutex> hold(lock);
        while (!ended.wait_for(hold, interval, [&] { return done; })) {
            if (stopped) continue;
            hold.unlock();
            const bool goOn = keepGoing();
            hold.lock();
            if (!goOn) {
                stopped = true;
                stop = true;
            }
        }
    } catch (...) {  // from keepGoing: the training must not outlive this call
        stop = true;
        worker.join();
        throw;
    }
    worker.join();
    if (stopped) return std::nullopt;
    if (failure) std::rethrow_exception(failure);
    return result;
}

}  // namespace

std::optional<trainingResult> trainWhile(const std::function<bool()>& keepGoing, const std::string& wordListPath,
                                         const trainingOptions& options, std::chrono::milliseconds interval) {
    return trainOnThread(keepGoing, wordListPath, options, interval);
}

std::optional<trainingResult> trainWhile(const std::function<bool()>& keepGoing,
                                         const std::vector<std::pair<std::string, std::string>>& pairs,
                                         const trainingOptions& options, std::chrono::milliseconds interval) {
    return trainOnThread(keepGoing, pairs, options, interval);
}

}  // namespace brantle
