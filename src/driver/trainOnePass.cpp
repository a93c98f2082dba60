#include <cstdio>
#include <memory>
#include <string>

#include "base/settings.h"
#include "base/threadPool.h"
#include "data/pairFiles.h"
#include "data/trainingPair.h"
#include "data/wordList.h"
#include "driver/training.h"
#include "output/reports.h"
#include "output/ruleFiles.h"
#include "rules/store.h"
#include "rules/vertexPointer.h"
#include "tree/induce.h"
#include "tree/inductionContext.h"
#include "tree/parallelInduction.h"
#include "tree/prune.h"
#include "tree/ruleNode.h"

namespace brantle {

namespace {

std::string tagged(const char* format, const char* tag) {
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, format, tag);
    if (n < static_cast<int>(sizeof buffer)) return buffer;
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), format, tag);
    s.resize(static_cast<size_t>(n));
    return s;
}

std::string numbered(const char* base, int j) { return std::string(base) + std::to_string(j); }

// A pass's link records, pairs, the store of the root's rule and the tree,
// taken down in the one order that is safe: the tree first, then the pairs'
// links, which may lead to candidates that died with their nodes and are
// therefore dropped without giving counts back, then the pairs, the store
// and the records. linksLeft tells how many records were still held
// elsewhere once the pairs had given theirs back: none, unless some leaked.
struct trainedPass {
    vertexPointerPool links;
    pairArray pairs;
    std::unique_ptr<hash> store = std::make_unique<hash>(10);
    ruleTree root;
    int32_t* linksLeft;
    // The threads of the induction and the records of its tasks, when there
    // were threads; the pairs link to those records until the end.
    std::unique_ptr<threadPool> threads;
    std::unique_ptr<parallelPass> parallel;

    explicit trainedPass(int32_t& left) : linksLeft(&left) {}
    trainedPass(const trainedPass&) = delete;
    trainedPass& operator=(const trainedPass&) = delete;
    ~trainedPass() {
        root.reset();
        // A task's records may come back to this pool: the sum over the
        // pools is what counts.
        for (int32_t i = 0; i < pairs.count; ++i) dropVertexPointers(pairs.pairs[static_cast<size_t>(i)], links);
        *linksLeft = links.live() + (parallel ? parallel->liveLinks() : 0);
        pairs.pairs.reset();
        store.reset();
    }
};

// Builds the tree on the pass's threads: the messages of the induction are
// kept until it ends and then written in the order one thread writes them.
ruleTree buildTreeOnThreads(trainedPass& pass, trainingPair* list, inductionContext& context,
                            const runSettings& settings) {
    pass.threads = std::make_unique<threadPool>(settings.threads);
    pass.parallel = std::make_unique<parallelPass>(*pass.threads, settings.minimumTaskPairs, settings.minimumSplitPairs);
    memoryStream out, err;
    context.out = out.get();
    context.err = err.get();
    context.parallel = pass.parallel.get();
    ruleTree root;
    std::exception_ptr failure;
    try {
        root = buildTree(*pass.store, list, context);
    } catch (...) {
        failure = std::current_exception();
    }
    std::string mergedOut, mergedErr;
    std::exception_ptr first = mergeMessages(out.text(), err.text(), context.spawned, mergedOut, mergedErr);
    std::fwrite(mergedOut.data(), 1, mergedOut.size(), settings.out);
    std::fwrite(mergedErr.data(), 1, mergedErr.size(), settings.err);
    context.out = settings.out;
    context.err = settings.err;
    context.parallel = nullptr;
    context.spawned.clear();
    if (!first) first = failure;
    if (first) std::rethrow_exception(first);
    return root;
}

trainingPair* linkTrainingList(pairArray& pairs) {
    trainingPair* head = nullptr;
    trainingPair** tail = &head;
    for (int32_t i = 0; i < pairs.count; ++i) {
        trainingPair& p = pairs.pairs[i];
        if (!p.trainable()) continue;
        *tail = &p;
        tail = &p.next;
    }
    *tail = nullptr;
    return head;
}

bool writeNextPass(const pairArray& pairs, const passFiles& files, const runSettings& settings) {
    const char* names[4] = {files.nextTraining, files.done, files.combined, files.disambiguationTraining};
    FILE* f[4] = {nullptr, nullptr, nullptr, nullptr};
    bool allOpen = true;
    for (int k = 0; k < 4; ++k) {
        if (names[k]) f[k] = std::fopen(settings.file(names[k]).c_str(), "wb");
        if (!f[k]) allOpen = false;
    }
    bool result = false;
    if (allOpen) result = writeNextPassFiles(pairs.count, pairs.pairs.get(), f[0], f[1], f[2], f[3]) > 0;
    for (FILE* file : f)
        if (file) std::fclose(file);
    return result;
}

void writeReports(const ruleNode* root, const char* nameTag, const runSettings& settings) {
    if (FILE* words = std::fopen(settings.file(tagged("words_%s.txt", nameTag)).c_str(), "wb")) {
        reportCounters counts;
        writeWordsReport(root, words, 0, counts);
        std::fprintf(words,
                     "\nAll words: %d    Words with alternative lemmas: %d    Words that are not "
                     "lemmatized correctly: %d\n",
                     counts.words, counts.alternativeLemmas, counts.notLemmatisedCorrectly);
        std::fclose(words);
    }
    if (FILE* counting = std::fopen(settings.file("counting.tab").c_str(), "wb")) {
        std::fputs("Bottom up left to right traversal of tree.\n", counting);
        std::fputs("Nodes\tPairs\tlog(Nodes)\tlog(Pairs)\n", counting);
        int nodes = 0;
        int pairCount = 0;
        writeCountingTable(root, nodes, pairCount, counting);
        std::fclose(counting);
    }
}

// The rule files are what a run delivers, so a compact file that was not
// written is always reported and marks the run as failed. writeRuleFiles
// reports the compact file itself; when it could not even make its text (no
// numberOfRules or ".lel" file), the compact file it would have written is
// named here.
void writeRules(const ruleNode* root, const char* nameTag, int cutoff, const char* outputName,
                const runSettings& settings, passResult& result) {
    bool compactFailed = false;
    if (!writeRuleFiles(root, nameTag, cutoff, outputName, result.ruleCount, result.weightedRuleCount, settings,
                        &compactFailed)) {
        const std::string compactName =
            outputName ? std::string(outputName)
                       : settings.file("rules_" + std::to_string(cutoff) + (nameTag ? nameTag : "") + ".lem");
        std::fprintf(settings.err, "Cannot write rule file %s\n", compactName.c_str());
        compactFailed = true;
    }
    if (compactFailed) result.ruleFileFailed = true;
    result.ruleCounts.push_back(result.ruleCount);
}

// One rule file per cutoff, pruning the same tree a little further each time.
void writeRulesPerCutoff(ruleNode* root, const char* nameTag, int32_t cutoff, const char* flexrules,
                         inductionContext& context, const runSettings& settings, passResult& result) {
    if (cutoff >= 0 && flexrules) {
        writeRules(root, nameTag, 0, numbered(flexrules, 0).c_str(), settings, result);
        for (int j = 1; j <= cutoff; ++j) {
            pruneByCutoff(root, j);
            if (root->firstChild) root->firstChild = pruneRedundant(root->firstChild, root, context);
            if (root->nextSibling) root->nextSibling = pruneRedundant(root->nextSibling, nullptr, context);
            writeRules(root, nameTag, j, numbered(flexrules, j).c_str(), settings, result);
        }
    } else {
        writeRules(root, nameTag, 0, flexrules, settings, result);
        int last = cutoff < 0 ? 3 : cutoff;
        for (int j = 1; j <= last; ++j) {
            pruneByCutoff(root, j);
            writeRules(root, nameTag, j, flexrules, settings, result);
        }
    }
}

}  // namespace

passResult trainOnePass(const runSettings& settings, competition& comp, runState& state, wordList& list,
                        const char* nameTag, int32_t cutoff, const char* flexrules, const char* columns,
                        const passFiles& files) {
    passResult result;
    {
        trainedPass pass(result.linksLeft);
        pass.pairs = makePairs(list, columns);
        if (settings.verbose)
            std::fprintf(settings.out, "%ld characters and %d lines\r", static_cast<long>(list.size), list.lineCount);
        if (!state.mode) state.mode = textModeOf(pass.pairs);
        inductionContext context(comp, pass.links);
        context.apply = applyOptions{*state.mode, settings.suffixOnly};
        context.verbose = settings.verbose;
        context.out = settings.out;
        context.err = settings.err;
        context.progress.pass = state.pass;
        context.report = settings.progress;

        FILE* listing = std::fopen(settings.file(tagged("ambiguouspairs_%s.txt", nameTag)).c_str(), "wb");
        classifyPairs(pass.pairs.pairs.get(), pass.pairs.count, listing, settings.file("allFile.txt"),
                      state.unusablePairsReported, settings.err);
        if (listing) std::fclose(listing);
        writeAvailablePairs(pass.pairs.pairs.get(), pass.pairs.count,
                            settings.file(std::string("availabletrainingpairs_") + nameTag + ".txt"), *state.mode);

        if (settings.threads > 1)
            pass.root = buildTreeOnThreads(pass, linkTrainingList(pass.pairs), context, settings);
        else
            pass.root = buildTree(*pass.store, linkTrainingList(pass.pairs), context);

        result.another = writeNextPass(pass.pairs, files, settings);
        writeReports(pass.root.get(), nameTag, settings);
        writeRulesPerCutoff(pass.root.get(), nameTag, cutoff, flexrules, context, settings, result);
    }
    return result;
}

}  // namespace brantle
