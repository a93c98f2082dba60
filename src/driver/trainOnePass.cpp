#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "base/atomicFile.h"
#include "base/failure.h"
#include "base/memoryStream.h"
#include "base/printable.h"
#include "base/settings.h"
#include "base/temporaryFiles.h"
#include "base/threadPool.h"
#include "data/pairFiles.h"
#include "data/trainingPair.h"
#include "data/wordList.h"
#include "driver/trainOnePass.h"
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

// A pass's link count, pairs, the store of the root's rule and the tree,
// taken down in the one order that is safe: the tree first, then the pairs'
// links, whose records went with their nodes and which are therefore
// dropped unread, without giving counts back, then the pairs and the store.
// linksLeft tells how many links the pools still count once every pair has
// dropped its own: none, unless the counting went wrong.
struct trainedPass {
    vertexPointerPool links;
    pairArray pairs;
    std::unique_ptr<candidateStore> store = std::make_unique<candidateStore>(10);
    ruleTree root;
    int32_t* linksLeft;
    // The threads of the induction and the link counts of its tasks, when
    // there were threads.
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

// Builds the tree on the pass's threads (made before the classification):
// the messages of the induction are kept until it ends and then written in
// the order one thread writes them.
ruleTree buildTreeOnThreads(trainedPass& pass, trainingPair* list, inductionContext& context,
                            const runSettings& settings) {
    pass.parallel =
        std::make_unique<parallelPass>(*pass.threads, settings.minimumTaskPairs, settings.minimumSplitPairs);
    memoryStream out, err;
    context.out = out.get();
    context.err = err.get();
    context.parallel = pass.parallel.get();
    // With threads the report may come from any of them, one call at a time.
    pass.parallel->setReport(context.report, context.progress.pass);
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

// The four next-pass files: a pass that cannot write them all ends the
// run. Without names (a parameter search) there are none. The pairs of the
// next pass are also kept in memory, where it reads them; a run that writes
// no files keeps them alone.
bool writeNextPass(const pairArray& pairs, const passFiles& files, const runSettings& settings,
                   std::string& nextPassPairs, threadPool* threads) {
    const char* names[4] = {files.nextTraining, files.done, files.combined, files.disambiguationTraining};
    if (!names[0] || !names[1] || !names[2] || !names[3]) return false;
    std::unique_ptr<atomicFile> f[4];
    if (settings.writeFiles)
        for (int k = 0; k < 4; ++k) {
            f[k] = std::make_unique<atomicFile>(settings.file(names[k]), settings.temporaries);
            if (!f[k]->opened()) commitOrFail(*f[k]);
        }
    const auto stream = [&f](int k) { return f[k] ? f[k]->stream() : nullptr; };
    memoryStream next;
    const bool another =
        writeNextPassFiles(pairs.count, pairs.pairs.get(), next.get(), stream(1), stream(2), stream(3), threads) > 0;
    nextPassPairs = next.text();
    if (!settings.writeFiles) return another;
    f[0]->write(nextPassPairs);
    for (auto& file : f) commitOrFail(*file);
    if (!another) nextPassPairs = std::string();  // no pass reads them
    return another;
}

// The texts of the two reports of a pass.
struct reportTexts {
    std::string words;
    std::string counting;
};

std::string formatWordsReport(const ruleNode* root, threadPool* threads) {
    reportCounters counts;
    std::string text = wordsReportText(root, counts, threads);
    text += formatted(
        "\nAll words: %d    Words with alternative lemmas: %d    Words that are not lemmatized correctly: %d\n",
        counts.words, counts.alternativeLemmas, counts.notLemmatisedCorrectly);
    return text;
}

std::string formatCountingTable(const ruleNode* root) {
    memoryStream counting;
    std::fputs("Bottom up left to right traversal of tree.\n", counting.get());
    std::fputs("Nodes\tPairs\tlog(Nodes)\tlog(Pairs)\n", counting.get());
    int nodes = 0;
    int pairCount = 0;
    writeCountingTable(root, nodes, pairCount, counting.get());
    return counting.text();
}

// Reports are skipped when they cannot be created and warned about when
// they cannot be written.
void writeReports(const reportTexts& texts, const char* nameTag, const runSettings& settings) {
    atomicFile wordsFile(settings.file(tagged("words_%s.txt", nameTag)), settings.temporaries);
    if (wordsFile.opened()) {
        wordsFile.write(texts.words);
        if (!wordsFile.commit()) warnUnwritten(settings, wordsFile);
    }
    atomicFile countingFile(settings.file("counting.tab"), settings.temporaries);
    if (countingFile.opened()) {
        countingFile.write(texts.counting);
        if (!countingFile.commit()) warnUnwritten(settings, countingFile);
    }
}

// The reports of a pass, formatted on the pass's threads (if it has them)
// while this thread writes the next-pass files: both only read the tree and
// the pairs. The words report is formatted in shares, the counting table
// beside it. Waits for the formatting when it goes, also when the writing
// fails, so that it never outlives the tree.
class reportsInTheBackground {
public:
    reportsInTheBackground(threadPool* threads, const ruleNode* root) : threads_(threads), root_(root) {
        if (threads_ == nullptr) return;
        words_ = threads_->submit([this] { texts_.words = formatWordsReport(root_, threads_); });
        counting_ = threads_->submit([this] { texts_.counting = formatCountingTable(root_); });
    }
    reportsInTheBackground(const reportsInTheBackground&) = delete;
    reportsInTheBackground& operator=(const reportsInTheBackground&) = delete;
    ~reportsInTheBackground() {
        std::exception_ptr ignored;  // a failure travels on from texts() only
        if (words_) threads_->wait(words_, ignored);
        if (counting_) threads_->wait(counting_, ignored);
    }

    // The texts, formatted here when there are no threads; rethrows what
    // the formatting threw, the words report's first.
    const reportTexts& texts() {
        if (threads_ == nullptr) {
            texts_.words = formatWordsReport(root_, nullptr);
            texts_.counting = formatCountingTable(root_);
            return texts_;
        }
        std::exception_ptr wordsError, countingError;
        const bool words = threads_->wait(words_, wordsError);
        const bool counting = threads_->wait(counting_, countingError);
        words_.reset();
        counting_.reset();
        if (!words) std::rethrow_exception(wordsError);
        if (!counting) std::rethrow_exception(countingError);
        return texts_;
    }

private:
    threadPool* threads_;
    const ruleNode* root_;
    threadPool::taskHandle words_, counting_;
    reportTexts texts_;
};

// The rule files are what a run delivers, so a compact file that was not
// written is always reported (by writeRuleFiles) and marks the run as failed.
void writeRules(const ruleNode* root, const char* nameTag, int cutoff, const char* outputName,
                const runSettings& settings, threadPool* threads, passResult& result) {
    if (settings.keepRulesInMemory) {
        result.ruleFiles.emplace_back();
        if (!compactRuleBytes(root, result.ruleFiles.back(), threads)) {
            result.ruleFileFailed = true;
            // A run without files reports it as a run with files would
            // (a search trial, which has no name for it, is only judged).
            if (!settings.writeFiles && outputName) {
                result.failures.push_back(formatted("Cannot write rule file %s: the rules do not fit the format\n",
                                                    printable(outputName).c_str()));
                std::fputs(result.failures.back().c_str(), settings.err);
            }
        }
    }
    if (!settings.writeFiles) {
        result.ruleCount = countRules(root);
        result.weightedRuleCount = weightedRuleCount(root, threads);
        result.ruleCounts.push_back(result.ruleCount);
        return;
    }
    // The messages of the writing pass through here: those that tell of a
    // rule file not made are the run's failures.
    memoryStream messages;
    runSettings writing = settings;
    writing.err = messages.get();
    bool compactFailed = false;
    const bool made = writeRuleFiles(root, nameTag, cutoff, outputName, result.ruleCount, result.weightedRuleCount,
                                     writing, &compactFailed, threads) &&
                      !compactFailed;
    const std::string text = messages.text();
    std::fwrite(text.data(), 1, text.size(), settings.err);
    if (!made) {
        result.ruleFileFailed = true;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            end = end == std::string::npos ? text.size() : end + 1;
            if (text.compare(at, 23, "Cannot write rule file ") == 0)
                result.failures.push_back(text.substr(at, end - at));
            at = end;
        }
    }
    result.ruleCounts.push_back(result.ruleCount);
}

// One rule file per cutoff, pruning the same tree a little further each time.
void writeRulesPerCutoff(ruleNode* root, const char* nameTag, int32_t cutoff, const char* rulesPath,
                         inductionContext& context, threadPool* threads, const runSettings& settings, int pass,
                         bool passRuleNames, passResult& result) {
    if (cutoff >= 0 && rulesPath) {
        const auto name = [&](int j) {
            return passRuleNames ? std::string(rulesPath) + "_" + std::to_string(j) + std::to_string(pass)
                                 : numbered(rulesPath, j);
        };
        // A pass's rule file goes when the run ends (runTraining), and so
        // when a signal ends it: it is told to the registry once written.
        const auto write = [&](int j) {
            writeRules(root, nameTag, j, name(j).c_str(), settings, threads, result);
            if (passRuleNames && settings.writeFiles && settings.temporaries)
                settings.temporaries->made(name(j), std::string());
        };
        write(0);
        for (int j = 1; j <= cutoff; ++j) {
            settings.mayStop();
            pruneByCutoff(root, j, threads);
            if (root->firstChild) root->firstChild = pruneRedundant(root->firstChild, root, context, threads);
            if (root->nextSibling) root->nextSibling = pruneRedundant(root->nextSibling, nullptr, context, threads);
            settings.mayStop();
            write(j);
        }
    } else {
        writeRules(root, nameTag, 0, rulesPath, settings, threads, result);
        int last = cutoff < 0 ? 3 : cutoff;
        for (int j = 1; j <= last; ++j) {
            settings.mayStop();
            pruneByCutoff(root, j, threads);
            writeRules(root, nameTag, j, rulesPath, settings, threads, result);
        }
    }
}

}  // namespace

passResult trainOnePass(const runSettings& settings, competition& comp, runState& state, wordList& list,
                        const passRequest& request) {
    const char* const nameTag = request.nameTag;
    const passFiles& files = request.files;
    passResult result;
    {
        trainedPass pass(result.linksLeft);
        pass.pairs = makePairs(list, request.columns);
        settings.mayStop();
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
        context.interruptionPoint = settings.interruptionPoint;

        if (pass.pairs.count == 0 && files.wordList)
            std::fprintf(settings.err, "no training pairs in %s; check the column option\n",
                         printable(files.wordList).c_str());

        // The pair files are what further training steps take: writing them
        // is part of the run's result. A pass that writes no files (a trial
        // of the parameter search) only classifies.
        pairLimits limits;
        limits.readingCap = settings.readingCap;
        limits.crowdedReported = &state.crowdedFormsReported;
        limits.temporaries = settings.temporaries;
        limits.suffixOnly = settings.suffixOnly;
        limits.interruptionPoint = settings.interruptionPoint;
        // With threads, the pass's threads also format the pair files.
        if (settings.threads > 1) pass.threads = std::make_unique<threadPool>(settings.threads);
        limits.threads = pass.threads.get();
        if (settings.writeFiles) {
            atomicFile listing(settings.file(tagged("ambiguouspairs_%s.txt", nameTag)), settings.temporaries);
            if (!listing.opened()) commitOrFail(listing);
            limits.mustWrite = true;
            classifyPairs(pass.pairs.pairs.get(), pass.pairs.count, listing.stream(), settings.file("allFile.txt"),
                          state.unusablePairsReported, settings.err, limits);
            commitOrFail(listing);
            settings.mayStop();
            writeAvailablePairs(pass.pairs.pairs.get(), pass.pairs.count,
                                settings.file(std::string("availabletrainingpairs_") + nameTag + ".txt"), *state.mode,
                                settings.temporaries, pass.threads.get());
        } else {
            classifyPairs(pass.pairs.pairs.get(), pass.pairs.count, nullptr, "", state.unusablePairsReported,
                          settings.err, limits);
        }

        settings.mayStop();
        if (settings.threads > 1)
            pass.root = buildTreeOnThreads(pass, linkTrainingList(pass.pairs), context, settings);
        else
            pass.root = buildTree(*pass.store, linkTrainingList(pass.pairs), context);

        {
            std::unique_ptr<reportsInTheBackground> reports;
            if (settings.writeFiles)
                reports = std::make_unique<reportsInTheBackground>(pass.threads.get(), pass.root.get());
            settings.mayStop();
            result.another = writeNextPass(pass.pairs, files, settings, result.nextPassPairs, pass.threads.get());
            if (reports) writeReports(reports->texts(), nameTag, settings);
        }
        settings.mayStop();
        writeRulesPerCutoff(pass.root.get(), nameTag, request.cutoff, request.rulesPath, context,
                            pass.threads.get(), settings, state.pass, files.passRuleNames, result);
    }
    return result;
}

}  // namespace brantle
