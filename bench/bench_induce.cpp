// Wall time and peak memory of inducing the rule tree of one word list:
// reading, making and classifying the pairs, the induction itself (with
// pruneRedundant, as buildTree does it) and the clean-up, each timed apart.
//
//   bench_induce [word list ...]   (default: the English and German lists of
//                                   the shared data)
// Run it in a scratch directory: classifying the pairs writes allFile.txt.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/counters.h"
#include "data/trainingPair.h"
#include "data/wordList.h"
#include "rules/store.h"
#include "rules/vertexPointer.h"
#include "tree/competition/competition.h"
#include "tree/induce.h"
#include "tree/inductionContext.h"
#include "tree/ruleNode.h"

using namespace brantle;

namespace {

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

struct treeSize {
    long nodes = 0;
    int depth = 0;
};
void measure(const ruleNode* n, int depth, treeSize& size) {
    for (; n != nullptr; n = n->nextSibling) {
        ++size.nodes;
        if (depth > size.depth) size.depth = depth;
        measure(n->firstChild, depth + 1, size);
    }
}

void run(const char* path) {
    using clock = std::chrono::steady_clock;
    auto seconds = [](clock::time_point a, clock::time_point b) {
        return std::chrono::duration<double>(b - a).count();
    };
    resetInstanceCounters();
    const auto t0 = clock::now();
    std::unique_ptr<wordList> words = readWordList(path);
    pairArray pairs = makePairs(*words, "123");
    bool unusableReported = false;
    classifyPairs(pairs.pairs.get(), pairs.count, nullptr, "/dev/null", unusableReported, stderr);
    auto store = std::make_unique<candidateStore>(10);
    trainingPair* list = nullptr;
    trainingPair** tail = &list;
    long trainable = 0;
    for (int32_t i = 0; i < pairs.count; ++i) {
        trainingPair& p = pairs.pairs[i];
        if (!p.trainable()) continue;
        *tail = &p;
        tail = &p.next;
        ++trainable;
    }
    *tail = nullptr;
    const auto t1 = clock::now();
    const double peakBefore = peakMiB();

    competition comp;
    comp.fixed = sugar;
    vertexPointerPool links;
    inductionContext context(comp, links);
    context.apply.mode = textModeOf(pairs);
    ruleTree root = buildTree(*store, list, context);
    const auto t2 = clock::now();
    const double peakAfter = peakMiB();
    treeSize size;
    measure(root.get(), 0, size);
    const int32_t linksLeft = links.live();

    root.reset();
    pairs.pairs.reset();  // the pairs drop their links, leaving dead candidates alone
    store.reset();
    const auto t3 = clock::now();

    int32_t live = 0;
    for (const InstanceCounter& c : instanceCounters) live += *c.value != 0;
    std::printf(
        "%s\n  pairs %d (trainable %ld)  nodes %ld  depth %d\n"
        "  read+pairs %.3f s  buildTree %.3f s  destroy %.3f s\n"
        "  peak RSS %.1f MiB before buildTree, %.1f MiB after  links left on pairs %d  "
        "counters not at zero: %d\n",
        path, pairs.count, trainable, size.nodes, size.depth, seconds(t0, t1), seconds(t1, t2),
        seconds(t2, t3), peakBefore, peakAfter, linksLeft, live);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) paths.push_back(argv[i]);
    if (paths.empty())
        for (const char* name : {"en-sample-2000.txt", "en-hunspell.txt", "de-hunspell.txt"})
            paths.push_back(std::string(BRANTLE_SHARED_DATA) + "/" + name);
    for (const std::string& p : paths) run(p.c_str());
    return 0;
}
