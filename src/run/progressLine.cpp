#include "run/progressLine.h"

#include "run/groupedCount.h"

namespace brantle {

std::string progressText(int pass, long nodes, long pairsPlaced, double seconds) {
    char time[32];
    std::snprintf(time, sizeof time, "%.1f s", seconds);
    // A negative count becomes 0, since the cast would turn -1 into a huge number.
    const auto count = [](long n) { return groupedCount(static_cast<unsigned long long>(n < 0 ? 0 : n)); };
    return "pass " + std::to_string(pass) + ": " + count(nodes) + " nodes, " + count(pairsPlaced) +
           " pairs placed, " + time;
}

std::string startText(double seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "training: %.1f s", seconds);
    return text;
}

void progressLine::report(int pass, long nodes, long pairsPlaced, clock::time_point now) {
    if (due(pass, now)) show(progressText(pass, nodes, pairsPlaced, seconds(now)), pass, now);
}

void progressLine::reportTime(clock::time_point now) {
    if (due(now)) show(startText(seconds(now)), 0, now);
}

void progressLine::show(std::string text, int pass, clock::time_point now) {
    const size_t width = text.size();
    if (width < width_) text.append(width_ - width, ' ');
    std::fprintf(stream_, "\r%s", text.c_str());
    std::fflush(stream_);
    shown_ = true;
    lastShown_ = now;
    width_ = width;
    shownPass_ = pass;
}

void progressLine::clear() {
    if (!shown_ || width_ == 0) return;
    std::fprintf(stream_, "\r%s\r", std::string(width_, ' ').c_str());
    std::fflush(stream_);
    // shown_ stays true, so the interval still holds after clearing.
    width_ = 0;
}

}  // namespace brantle
