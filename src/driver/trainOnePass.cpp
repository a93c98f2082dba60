#include <cstdio>
#include <memory>
#include <string>

#include "base/counters.h"
#include "base/settings.h"
#include "data/pairFiles.h"
#include "data/trainingPair.h"
#include "data/wordList.h"
#include "driver/training.h"
#include "output/reports.h"
#include "output/ruleFiles.h"
#include "rules/store.h"
#include "tree/induce.h"
#include "tree/inductionContext.h"
#include "tree/prune.h"
#include "tree/ruleNode.h"

namespace brantle {

bool ruleFileFailed = false;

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

bool writeNextPass(const pairArray& pairs, const passFiles& files) {
    const char* names[4] = {files.nextTraining, files.done, files.combined, files.disambiguationTraining};
    FILE* f[4] = {nullptr, nullptr, nullptr, nullptr};
    bool allOpen = true;
    for (int k = 0; k < 4; ++k) {
        if (names[k]) f[k] = std::fopen(names[k], "wb");
        if (!f[k]) allOpen = false;
    }
    bool result = false;
    if (allOpen) result = writeNextPassFiles(pairs.count, pairs.pairs.get(), f[0], f[1], f[2], f[3]) > 0;
    for (FILE* file : f)
        if (file) std::fclose(file);
    return result;
}

void writeReports(const ruleNode* root, const char* nameTag) {
    if (FILE* words = std::fopen(tagged("words_%s.txt", nameTag).c_str(), "wb")) {
        reportCount = reportCounters{};
        writeWordsReport(root, words, 0);
        std::fprintf(words,
                     "\nAll words: %d    Words with alternative lemmas: %d    Words that are not "
                     "lemmatized correctly: %d\n",
                     reportCount.words, reportCount.alternativeLemmas, reportCount.notLemmatisedCorrectly);
        std::fclose(words);
    }
    if (FILE* counting = std::fopen("counting.tab", "wb")) {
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
                int32_t& ruleCount, double& weightedRuleCount) {
    bool compactFailed = false;
    if (!writeRuleFiles(root, nameTag, cutoff, outputName, ruleCount, weightedRuleCount, &compactFailed)) {
        const std::string compactName =
            outputName ? std::string(outputName)
                       : "rules_" + std::to_string(cutoff) + (nameTag ? nameTag : "") + ".lem";
        std::fprintf(stderr, "Cannot write rule file %s\n", compactName.c_str());
        compactFailed = true;
    }
    if (compactFailed) ruleFileFailed = true;
}

// One rule file per cutoff, pruning the same tree a little further each time.
void writeRulesPerCutoff(ruleNode* root, const char* nameTag, int32_t cutoff, const char* flexrules,
                         int32_t& ruleCount, double& weightedRuleCount, inductionContext& context) {
    if (cutoff >= 0 && flexrules) {
        writeRules(root, nameTag, 0, numbered(flexrules, 0).c_str(), ruleCount, weightedRuleCount);
        for (int j = 1; j <= cutoff; ++j) {
            pruneByCutoff(root, j);
            if (root->firstChild) root->firstChild = pruneRedundant(root->firstChild, root, context);
            if (root->nextSibling) root->nextSibling = pruneRedundant(root->nextSibling, nullptr, context);
            writeRules(root, nameTag, j, numbered(flexrules, j).c_str(), ruleCount, weightedRuleCount);
        }
    } else {
        writeRules(root, nameTag, 0, flexrules, ruleCount, weightedRuleCount);
        int last = cutoff < 0 ? 3 : cutoff;
        for (int j = 1; j <= last; ++j) {
            pruneByCutoff(root, j);
            writeRules(root, nameTag, j, flexrules, ruleCount, weightedRuleCount);
        }
    }
}

}  // namespace

bool trainOnePass(wordList& list, const char* nameTag, int32_t cutoff, const char* flexrules,
                  const char* columns, const passFiles& files, int32_t& ruleCount,
                  double& weightedRuleCount, std::optional<textMode>& mode) {
    VertexPointerCount = 0;
    pairArray pairs = makePairs(list, columns);
    if (verbose) std::printf("%ld characters and %d lines\r", static_cast<long>(list.size), list.lineCount);
    if (!mode) mode = textModeOf(pairs);
    inductionContext context;
    context.apply = applyOptions{*mode, suffixonly};

    FILE* listing = std::fopen(tagged("ambiguouspairs_%s.txt", nameTag).c_str(), "wb");
    classifyPairs(pairs.pairs.get(), pairs.count, listing);
    if (listing) std::fclose(listing);
    writeAvailablePairs(pairs.pairs.get(), pairs.count, nameTag, *mode);

    auto store = std::make_unique<hash>(10);
    ruleNode* root = buildTree(*store, linkTrainingList(pairs), context);

    bool result = writeNextPass(pairs, files);
    writeReports(root, nameTag);
    writeRulesPerCutoff(root, nameTag, cutoff, flexrules, ruleCount, weightedRuleCount, context);

    // The pairs still link to candidates that died with their nodes, so they
    // are destroyed without giving counts back, before the root's store goes.
    destroySubtree(root);
    delete root;
    keepVertexCounts = false;
    pairs.pairs.reset();
    keepVertexCounts = true;
    store.reset();
    return result;
}

}  // namespace brantle
