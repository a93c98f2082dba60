#pragma once
// The line on a terminal that shows how far training has got, rewritten in
// place.
#include <chrono>
#include <cstdio>
#include <string>

namespace brantle {

// "pass 1: 12,288 nodes, 250,112 pairs placed, 3.2 s"
std::string progressText(int pass, long nodes, long pairsPlaced, double seconds);
// "training: 3.2 s", before the trainer has reported anything
std::string startText(double seconds);

// Writes progress texts to a stream, each over the one before (a carriage
// return, then blanks where the earlier text was longer), at most once per
// interval, except that a pass's first figures go out at once: the line
// never keeps showing the seconds alone or an earlier pass once a pass has
// reported. Time is given by the caller.
class progressLine {
public:
    using clock = std::chrono::steady_clock;

    progressLine(FILE* stream, clock::time_point start, clock::duration interval = std::chrono::milliseconds(250))
        : stream_(stream), start_(start), interval_(interval) {}

    // Shows the figures unless the last text went out less than an interval
    // ago and was already of this pass.
    void report(int pass, long nodes, long pairsPlaced, clock::time_point now);
    // Shows the seconds alone, on the same terms.
    void reportTime(clock::time_point now);
    // Blanks the line and leaves the cursor at its start, so that other
    // text can follow; nothing when no text is shown.
    void clear();

private:
    bool due(clock::time_point now) const { return !shown_ || now - lastShown_ >= interval_; }
    bool due(int pass, clock::time_point now) const { return pass != shownPass_ || due(now); }
    double seconds(clock::time_point now) const { return std::chrono::duration<double>(now - start_).count(); }
    void show(std::string text, int pass, clock::time_point now);

    FILE* stream_;
    clock::time_point start_;
    clock::duration interval_;
    bool shown_ = false;
    clock::time_point lastShown_{};
    size_t width_ = 0;   // of the text shown
    int shownPass_ = 0;  // whose figures are shown; 0 for none
};

}  // namespace brantle
