// The progress line: its text, rewriting in place over a longer text, at
// most one text per interval but a pass's first figures at once, blanking it before other output; kept alive
// between the trainer's reports.
#include "run/progressLine.h"
#include "run/liveProgress.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>

namespace brantle {
namespace {

using std::chrono::milliseconds;

// A stream that collects what is written to it.
class caught {
public:
    caught() : stream_(open_memstream(&data_, &size_)) {}
    ~caught() {
        std::fclose(stream_);
        std::free(data_);
    }
    FILE* get() const { return stream_; }
    std::string text() {
        std::fflush(stream_);
        return std::string(data_, size_);
    }

private:
    char* data_ = nullptr;
    size_t size_ = 0;
    FILE* stream_;
};

TEST(ProgressLine, Text) {
    EXPECT_EQ(progressText(1, 0, 0, 0.0), "pass 1: 0 nodes, 0 pairs placed, 0.0 s");
    EXPECT_EQ(progressText(2, 1024, 1368672, 9.66), "pass 2: 1,024 nodes, 1,368,672 pairs placed, 9.7 s");
    EXPECT_EQ(progressText(1, 999, 100000, 61.0), "pass 1: 999 nodes, 100,000 pairs placed, 61.0 s");
    EXPECT_EQ(startText(0.26), "training: 0.3 s");
}

TEST(ProgressLine, RewritesInPlaceAtMostOncePerInterval) {
    caught out;
    const progressLine::clock::time_point t0{};
    progressLine line(out.get(), t0, milliseconds(250));
    line.report(1, 1024, 2000, t0 + milliseconds(100));   // the first is shown at once
    line.report(1, 2048, 3000, t0 + milliseconds(300));   // too soon after it
    line.report(1, 3072, 40000, t0 + milliseconds(350));  // an interval after the first
    line.report(2, 1024, 10, t0 + milliseconds(1000));    // shorter: blanks cover the rest
    line.reportTime(t0 + milliseconds(1100));             // too soon
    line.reportTime(t0 + milliseconds(1300));
    const std::string first = "\rpass 1: 1,024 nodes, 2,000 pairs placed, 0.1 s";
    const std::string second = "\rpass 1: 3,072 nodes, 40,000 pairs placed, 0.3 s";
    const std::string third = "\rpass 2: 1,024 nodes, 10 pairs placed, 1.0 s";
    const std::string fourth = "\rtraining: 1.3 s";
    const std::string shown = first + second + third + std::string(second.size() - third.size(), ' ') + fourth +
                              std::string(third.size() - fourth.size(), ' ');
    EXPECT_EQ(out.text(), shown);

    line.clear();
    EXPECT_EQ(out.text(), shown + "\r" + std::string(fourth.size() - 1, ' ') + "\r");
}

TEST(ProgressLine, APassesFirstFiguresGoOutAtOnce) {
    caught out;
    const progressLine::clock::time_point t0{};
    progressLine line(out.get(), t0, milliseconds(250));
    line.reportTime(t0 + milliseconds(260));
    line.report(1, 1024, 10, t0 + milliseconds(300));  // over the seconds alone
    line.report(1, 2048, 20, t0 + milliseconds(400));  // too soon, same pass
    line.report(2, 1024, 30, t0 + milliseconds(450));  // a new pass
    line.reportTime(t0 + milliseconds(500));           // too soon
    const std::string first = "\rtraining: 0.3 s";
    const std::string second = "\rpass 1: 1,024 nodes, 10 pairs placed, 0.3 s";
    const std::string third = "\rpass 2: 1,024 nodes, 30 pairs placed, 0.5 s";
    EXPECT_EQ(out.text(), first + second + third);
}

TEST(ProgressLine, NothingToClearWhenNothingWasShown) {
    caught out;
    progressLine line(out.get(), progressLine::clock::time_point{});
    line.clear();
    EXPECT_EQ(out.text(), "");
}

TEST(LiveProgress, ShowsTheReportsUntilFinishedThenBlanks) {
    caught out;
    {
        liveProgress progress(out.get(), progressLine::clock::now());
        progress.report(1, 1024, 2000);
        progress.finish();
        progress.report(1, 2048, 3000);  // after the end: not shown
    }
    const std::string text = out.text();
    const std::string shown = "\rpass 1: 1,024 nodes, 2,000 pairs placed, ";
    EXPECT_EQ(text.rfind(shown, 0), 0u) << text;
    EXPECT_EQ(text.find("2,048"), std::string::npos) << text;
    const std::string blanked = "\r" + std::string(shown.size() - 1 + 5, ' ') + "\r";  // "0.0 s"
    ASSERT_GE(text.size(), blanked.size());
    EXPECT_EQ(text.substr(text.size() - blanked.size()), blanked) << text;
}

}  // namespace
}  // namespace brantle
