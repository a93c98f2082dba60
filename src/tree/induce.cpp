// Recursive induction of the rule tree. Every node keeps the pairs its rule
// lemmatises right; the pairs it gets wrong propose candidate rules, which are
// counted once on all of the node's pairs and then chosen one at a time as
// children until every wrong pair has been taken by a child (or has another
// reading that is already right).
#include "tree/induce.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "data/trainingPair.h"
#include "rules/rulePair.h"
#include "rules/store.h"
#include "rules/vertexPointer.h"
#include "tree/candidateTournament.h"
#include "tree/competition/competition.h"
#include "tree/indexedLists.h"
#include "tree/induceInternals.h"
#include "tree/inductionContext.h"
#include "tree/nodeCandidates.h"
#include "tree/pairLists.h"
#include "tree/parallelInduction.h"
#include "tree/prune.h"
#include "tree/ruleNode.h"

namespace brantle {

bandLimits computeBandLimits(int32_t candidateCount) {
    const double m = candidateCount > 16 ? candidateCount : 16;
    const double root = std::sqrt(m);
    const double fourthRoot = std::sqrt(root);
    return bandLimits{static_cast<int>(fourthRoot), static_cast<int>(root),
                      static_cast<int>(fourthRoot * root)};
}

int32_t bandOffsetFor(long lastN, const bandLimits& q) {
    if (lastN < q.q2) return lastN < q.q1 ? 12 : 8;
    return lastN < q.q3 ? 4 : 0;
}

countLimits boundedLimits(long wrongLength, long rightLength, int32_t threshold) {
    const int64_t total = static_cast<int64_t>(wrongLength) + rightLength;
    countLimits limits;
    if (total <= threshold) return limits;
    // wrongLength * (threshold / total), rounded up, in exact integer arithmetic.
    int64_t n = (static_cast<int64_t>(wrongLength) * threshold + total - 1) / total;
    if (n > wrongLength) n = wrongLength;
    limits.wrongLimit = static_cast<long>(n);
    limits.rightLimit = static_cast<long>(threshold - n);
    return limits;
}

void selectCandidate(std::vector<candidateRule*>& candidates, long first, competition& comp) {
    const size_t f = static_cast<size_t>(first);
    for (size_t s = f + 1; s < candidates.size(); ++s)
        if (comp.compare(*candidates[f], *candidates[s]) > 0) std::swap(candidates[f], candidates[s]);
}

long removeInapplicable(std::vector<candidateRule*>& candidates, long first) {
    long removed = 0;
    for (size_t s = static_cast<size_t>(first) + 1; s < candidates.size(); ++s) {
        candidateRule* v = candidates[s];
        if (v->RR == 0 && v->WR == 0 && v->RW == 0 && v->WW == 0) {
            releaseCandidate(v);
            candidates[s] = candidates.back();
            candidates.pop_back();
            ++removed;
        }
    }
    return removed;
}

void reportInductionFailure(const std::vector<candidateRule*>& candidates, long first,
                            const trainingPair* wrongList, inductionContext& context) {
    const long lastN = static_cast<long>(candidates.size());
    std::string message = formatted("***** first:%ld >= lastN:%ld\n", first, lastN);
    message +=
        "***** (This happens if one or more wrongly lemmatised words aren't handled by "
        "any candidate rules.)\n";
    message += "***** (List of candidate rules:)\n";
    message += "***** pv:";
    for (long i = 0; i < lastN; ++i) {
        message += formatted("i=%d:", static_cast<int>(i));
        message += formatted("{%s\t%s}", candidates[i]->pattern(), candidates[i]->replacement());
        message += "\n";
    }
    message += "***** (List of unmatched words that need better lemmatisation rule(s):)\n";
    message += "\n***** Wrong:\n";
    if (wrongList != nullptr) {
        for (const trainingPair* p = wrongList; p != nullptr; p = p->next) {
            if (p != wrongList) message += "\n";
            message += formatted("%.*s\t%.*s", static_cast<int>(p->wordLength), p->word,
                                 static_cast<int>(p->lemmaLength), p->lemma ? p->lemma : "");
        }
        message += "\n";
    }
    if (context.verbose) std::fprintf(context.out, "\nBRANTLE failed\n");
    message += "\n***** BRANTLE failed\n";
    throw error(errorKind::internal, message);
}
namespace {

// A node indexes its lists once it has had this many children (and again
// at each doubling, if the lists were short or the counts bounded before)
// and its lists still hold this many pairs.
constexpr long childrenBeforeIndex = 16;
constexpr long pairsToIndex = 4096;
// A node with this many candidates chooses among them through a tournament.
constexpr size_t candidatesForTournament = 1024;

void growSubtree(ruleNode& n, trainingPair* wrongList, int32_t threshold, inductionContext& context);

// Joins the tasks that one growSubtree call spawned when it ends, also when
// it ends with an error, so that no task outlives the lists it works on.
class spawnedTasks {
public:
    explicit spawnedTasks(inductionContext& context) : context_(context), from_(context.spawned.size()) {}
    spawnedTasks(const spawnedTasks&) = delete;
    spawnedTasks& operator=(const spawnedTasks&) = delete;
    ~spawnedTasks() {
        if (context_.parallel == nullptr) return;
        try {
            join();
        } catch (...) {
            // The error travels on from where the tasks are merged.
        }
    }
    // Waits for them, adds up what they counted, rethrows the first failure.
    void join() {
        if (context_.parallel == nullptr || joinedAll_) return;
        joinedAll_ = true;
        std::exception_ptr first;
        try {
            joinTasks(context_.spawned, from_, context_.parallel->threads());
        } catch (...) {
            first = std::current_exception();
        }
        for (size_t k = from_; k < context_.spawned.size(); ++k) {
            const subtreeTask& t = *context_.spawned[k];
            for (int r = 0; r < 4; ++r) context_.comp.rowDecisions[r] += t.comp.rowDecisions[r];
            context_.progress.nodes += t.context.progress.nodes;
            context_.progress.pairsPlaced += t.context.progress.pairsPlaced;
        }
        if (first) std::rethrow_exception(first);
    }

private:
    inductionContext& context_;
    size_t from_;
    bool joinedAll_ = false;
};

// The growth of one task: its subtree, then its own tasks' messages put in
// place; the first failure in the sequential order is the task's.
void runSubtree(subtreeTask& task, ruleNode& child, trainingPair* wrongList, int32_t threshold) {
    std::exception_ptr failure;
    try {
        growSubtree(child, wrongList, threshold, task.context);
    } catch (...) {
        failure = std::current_exception();
    }
    std::exception_ptr first =
        mergeMessages(task.out.text(), task.err.text(), task.context.spawned, task.finalOut, task.finalErr);
    if (!first) first = failure;
    if (first) std::rethrow_exception(first);
}

// Grows the child's subtree here, or as a task when it is big and apart.
void growChild(ruleNode& child, trainingPair* wrongList, int32_t threshold, inductionContext& context) {
    if (wrongList == nullptr) return;
    parallelPass* parallel = context.parallel;
    if (parallel == nullptr || !atLeast(child.pairs, wrongList, parallel->minimumTaskPairs()) ||
        !growsApart(child.pairs, wrongList)) {
        growSubtree(child, wrongList, threshold, context);
        return;
    }
    auto task = std::make_shared<subtreeTask>(context, *parallel);
    std::fflush(context.out);
    std::fflush(context.err);
    task->outAt = static_cast<size_t>(std::ftell(context.out));
    task->errAt = static_cast<size_t>(std::ftell(context.err));
    subtreeTask* t = task.get();
    ruleNode* c = &child;
    task->handle = parallel->threads().submit([t, c, wrongList, threshold] { runSubtree(*t, *c, wrongList, threshold); });
    context.spawned.push_back(std::move(task));
}

}  // namespace

void induce(ruleTree& tree, trainingPair*& parentRight, trainingPair*& parentWrong, int32_t threshold,
            inductionContext& context) {
    context.nodes = &tree.nodes();
    trainingPair* wrongList = takePairs(*tree, parentRight, parentWrong, nullptr, context);
    if (wrongList != nullptr) growSubtree(*tree, wrongList, threshold, context);
    context.nodes = nullptr;
}


namespace {

// Readings with a right sibling stay in the wrong list (in front) but need
// no child of their own. Returns the list so ordered, or null when no
// reading needs a child.
trainingPair* setAsideSiblingRight(trainingPair* wrongList) {
    markedReadings marked = markReadings(wrongList);
    if (marked.b == nullptr) return nullptr;
    if (marked.a == nullptr) return marked.b;
    marked.aLast->next = marked.b;
    return marked.a;
}

// Choosing the children of a node, one at a time, among its counted
// candidates, until no pair of its wrong list is left without a child.
class childChoice {
public:
    childChoice(ruleNode& n, trainingPair* wrongList, std::vector<candidateRule*>& candidates, int32_t threshold,
                inductionContext& context)
        : n_(n), wrongList_(wrongList), candidates_(candidates), threshold_(threshold), context_(context),
          initialCount_(static_cast<int32_t>(candidates.size())), bands_(computeBandLimits(initialCount_)),
          link_(&n.firstChild) {}

    // Counts every candidate once on the node's pairs, bounded when they
    // are too many.
    void countAll() {
        const long wrongLength = listLength(wrongList_);
        const long rightLength = listLength(n_.pairs);
        const long total = wrongLength + rightLength;
        if (total > threshold_) {
            if (context_.verbose)
                std::fprintf(context_.out, "%d < %d N=   %d\n", threshold_, static_cast<int>(total), initialCount_);
            std::fprintf(context_.err, "***** FAIRLY BIG THIS TRAINING SET IS! %d < %d N=   %d\n", threshold_,
                         static_cast<int>(total), initialCount_);
            limits_ = boundedLimits(wrongLength, rightLength, threshold_);
        }
        if (context_.verbose) std::fprintf(context_.out, "             %d  \r", initialCount_);
        countCandidates(candidates_, 0, wrongList_, limits_.wrongLimit, n_.pairs, limits_.rightLimit,
                        context_.verbose, links_, context_);
        numbered_ = candidates_;
        // With many candidates and no bound on the count, the choices and
        // removals go through a tournament.
        if (!limits_.bounded() && candidates_.size() >= candidatesForTournament && ranksStrictly(context_.comp))
            tournament_ = std::make_unique<candidateTournament>(candidates_, context_.comp);
    }

    // Chooses the children and grows their subtrees, here or as tasks.
    void chooseAll() {
        for (;;) {
            if (context_.interruptionPoint) context_.interruptionPoint();
            if (first_ >= candidateCount()) failForLackOfCandidates();
            ruleNode& child = addChild(chooseBest());
            noteNode();
            growChild(child, takeChildPairs(child), threshold_, context_);
            if (!limits_.bounded()) dropInapplicable();
            ++first_;
            if (first_ >= candidateCount())
                std::fprintf(context_.err, "\n***** DANGER first %ld >= lastN %ld\n", first_, candidateCount());
            setAsideSettledReadings();
            if (limits_.bounded() && wrongList_ != nullptr) recountWhenSmallEnough();
            link_ = &child.nextSibling;
            if (indexed_ ? indexed_->wrongEmpty() : wrongList_ == nullptr) break;
        }
        if (indexed_) n_.pairs = indexed_->rightList();
    }

private:
    long candidateCount() const { return static_cast<long>(candidates_.size()); }

    [[noreturn]] void failForLackOfCandidates() {
        if (indexed_) {
            n_.pairs = indexed_->rightList();
            wrongList_ = indexed_->wrongList();
        }
        reportInductionFailure(candidates_, first_, wrongList_, context_);
    }

    // The best untested candidate, moved to index first.
    candidateRule* chooseBest() {
        context_.comp.bandOffset = bandOffsetFor(candidateCount(), bands_);
        if (tournament_)
            tournament_->select(first_);
        else
            selectCandidate(candidates_, first_, context_.comp);
        return candidates_[static_cast<size_t>(first_)];
    }

    ruleNode& addChild(const candidateRule* rule) {
        ruleNode& child = context_.nodes->make(*rule);
        *link_ = &child;
        return child;
    }

    void noteNode() {
        if (context_.parallel != nullptr)
            context_.parallel->noteNode(context_.progress, context_.pairsTold);
        else if (context_.report && ++context_.progress.nodes % inductionContext::nodesPerReport == 0)
            context_.report(context_.progress);
    }

    // The child takes the pairs its rule applies to; returns those it gets
    // wrong. A node with many children indexes its lists.
    trainingPair* takeChildPairs(ruleNode& child) {
        if (indexed_) return takeIndexedPairs(child, *indexed_, numbered_.data(), context_, tournament_.get());
        // Lists too long for one thread to walk for each child are held as
        // arrays too.
        if (!arrays_ && context_.parallel != nullptr && !limits_.bounded()) {
            const size_t split = context_.parallel->minimumSplitPairs();
            if (longerThan(n_.pairs, split) || longerThan(wrongList_, split))
                arrays_ = std::make_unique<pairArrays>(pairArrays{pairsOf(n_.pairs), pairsOf(wrongList_)});
        }
        trainingPair* childWrong =
            arrays_ ? takeArrayPairs(child, n_.pairs, wrongList_, *arrays_, numbered_.data(), context_, tournament_.get())
                    : takePairs(child, n_.pairs, wrongList_, numbered_.data(), context_, tournament_.get());
        // The whole walk of takePairs has just left every pair of both lists
        // with neither right nor wrong set, as the index needs.
        const bool indexNow = first_ >= childrenBeforeIndex && std::has_single_bit(static_cast<unsigned long>(first_));
        if (indexNow && !limits_.bounded() && wrongList_ != nullptr && atLeast(n_.pairs, wrongList_, pairsToIndex)) {
            indexed_ = std::make_unique<indexedLists>(n_.pairs, wrongList_, context_.apply.mode);
            arrays_.reset();
            n_.pairs = nullptr;
            wrongList_ = nullptr;
        }
        return childWrong;
    }

    void dropInapplicable() {
        const long removed =
            tournament_ ? tournament_->removeInapplicable(first_) : removeInapplicable(candidates_, first_);
        if (candidateCount() <= first_ + 1)
            std::fprintf(context_.err,
                         "\n***** destroyed all remaining untested rule candidates because "
                         "they have become inapplicable\n");
        if (context_.verbose && removed > 0)
            std::fprintf(context_.out, "Deleted %ld of original %d candidates (%f%%)\n", removed, initialCount_,
                         removed * 100.0 / initialCount_);
    }

    // Readings set aside here leave every list but keep their links, so
    // their counts stay with the candidates.
    void setAsideSettledReadings() {
        if (indexed_)
            indexed_->markReadings();
        else if (arrays_)
            wrongList_ = markReadings(arrays_->wrong).b;
        else
            wrongList_ = markReadings(wrongList_).b;
    }

    // Once the lists of a bounded count have shrunk to the threshold, the
    // untested candidates are counted on all of them.
    void recountWhenSmallEnough() {
        const long total = listLength(n_.pairs) + listLength(wrongList_);
        if (total > threshold_) return;
        if (context_.verbose)
            std::fprintf(context_.out, "%d > %d lastN=%ld\n", threshold_, static_cast<int>(total), candidateCount());
        std::fprintf(context_.err, "***** FAIRLY BIG THIS TRAINING SET IS! BUT NOW %d > %d lastN=%ld\n", threshold_,
                     static_cast<int>(total), candidateCount());
        recountUnbounded(candidates_, first_, numbered_, wrongList_, n_.pairs, links_, context_);
        limits_ = countLimits{};
    }

    ruleNode& n_;
    trainingPair* wrongList_;  // null while the lists are indexed
    std::vector<candidateRule*>& candidates_;
    const int32_t threshold_;
    inductionContext& context_;
    const int32_t initialCount_;
    const bandLimits bands_;
    countLimits limits_;
    nodeLinks links_;
    // The candidates by the numbers the count gave them, which the links use.
    std::vector<candidateRule*> numbered_;
    long first_ = 0;  // candidates before it have been chosen
    ruleNode** link_;  // where the next child goes
    // Set once the node has many children: then it holds n.pairs and the wrong list.
    std::unique_ptr<indexedLists> indexed_;
    std::unique_ptr<pairArrays> arrays_;  // the lists as arrays too, until they are indexed
    std::unique_ptr<candidateTournament> tournament_;
};

// The children of a node that took its pairs.
void growSubtree(ruleNode& n, trainingPair* wrongList, int32_t threshold, inductionContext& context) {
    spawnedTasks tasks(context);
    wrongList = setAsideSiblingRight(wrongList);
    if (wrongList == nullptr) return;
    auto store = std::make_unique<candidateStore>(1000);
    proposeNodeCandidates(n, wrongList, *store, context);
    if (context.interruptionPoint) context.interruptionPoint();
    candidateReferences held;
    holdCandidates(*store, held);
    if (held.list.empty()) return;  // a leaf
    {
        childChoice choice(n, wrongList, held.list, threshold, context);
        choice.countAll();
        choice.chooseAll();
        // The children's subtrees are grown before the candidates go.
        tasks.join();
        held.releaseAll();
        store.reset();
    }
}

}  // namespace

ruleTree buildTree(candidateStore& store, trainingPair* trainingList, int32_t threshold, inductionContext& context) {
    bool isNew = false;
    ruleTree root(*store.candidateFor(fullRulePair(), isNew));
    trainingPair* right = nullptr;
    trainingPair* wrong = trainingList;
    induce(root, right, wrong, threshold, context);
    // Every task of the growth has been joined by now.
    threadPool* threads = context.parallel != nullptr ? &context.parallel->threads() : nullptr;
    if (root->firstChild != nullptr)
        root->firstChild = pruneRedundant(root->firstChild, root.get(), context, threads);
    return root;
}

ruleTree buildTree(candidateStore& store, trainingPair* trainingList, inductionContext& context) {
    return buildTree(store, trainingList, boundedCountingThreshold, context);
}

}  // namespace brantle

