#pragma once
// The progress line of a training run on a terminal, kept alive: the figures
// the trainer last reported, with the seconds going on between reports
// (passes on several threads report only now and then), and the seconds
// alone until the first report.
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "run/progressLine.h"

namespace brantle {

class liveProgress {
public:
    explicit liveProgress(FILE* stream, progressLine::clock::time_point start);
    ~liveProgress();
    liveProgress(const liveProgress&) = delete;
    liveProgress& operator=(const liveProgress&) = delete;

    // What the trainer reports; from any thread.
    void report(int pass, long nodes, long pairsPlaced);
    // Stops the clock and blanks the line; called once training has ended.
    void finish();

private:
    void tick();

    std::mutex guard_;
    std::condition_variable wake_;
    progressLine line_;
    bool reported_ = false;
    bool finished_ = false;
    int pass_ = 0;
    long nodes_ = 0;
    long pairsPlaced_ = 0;
    std::thread ticker_;
};

}  // namespace brantle
