#include "run/liveProgress.h"

#include <chrono>

#include "base/threadStart.h"

namespace brantle {

namespace {

// How often the seconds move on between the trainer's reports.
constexpr std::chrono::milliseconds tickInterval(250);

}  // namespace

liveProgress::liveProgress(FILE* stream, progressLine::clock::time_point start)
    : line_(stream, start, tickInterval), ticker_(startThread([this] { tick(); })) {}

liveProgress::~liveProgress() { finish(); }

void liveProgress::report(int pass, long nodes, long pairsPlaced) {
    const std::lock_guard<std::mutex> hold(guard_);
    if (finished_) return;
    reported_ = true;
    pass_ = pass;
    nodes_ = nodes;
    pairsPlaced_ = pairsPlaced;
    line_.report(pass, nodes, pairsPlaced, progressLine::clock::now());
}

void liveProgress::finish() {
    {
        const std::lock_guard<std::mutex> hold(guard_);
        if (finished_) return;
        finished_ = true;
    }
    // The lock is released by now: tick must retake it to see finished_, so joining under it would
    // deadlock.
    wake_.notify_all();
    ticker_.join();
    line_.clear();
}

void liveProgress::tick() {
    std::unique_lock<std::mutex> hold(guard_);
    while (!wake_.wait_for(hold, tickInterval, [this] { return finished_; }))
        if (reported_)
            line_.report(pass_, nodes_, pairsPlaced_, progressLine::clock::now());
        else
            line_.reportTime(progressLine::clock::now());
}

}  // namespace brantle
