#include "tree/nodeCandidates.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/memoryStream.h"
#include "base/threadPool.h"
#include "data/trainingPair.h"
#include "rules/rulePair.h"
#include "rules/store.h"
#include "tree/candidates.h"
#include "tree/inductionContext.h"
#include "tree/pairLists.h"
#include "tree/parallelInduction.h"
#include "tree/ruleNode.h"

namespace brantle {

void candidateReferences::releaseAll() {
    for (candidateRule* v : list) releaseCandidate(v);
    list.clear();
    list.shrink_to_fit();
}

namespace {

// The candidates of a share of the pairs, kept in the order they were
// proposed, with the messages of the pairs that proposed none.
struct proposedShare {
    std::string texts;               // pattern NUL replacement NUL, candidate after candidate
    std::vector<uint32_t> perPair;   // candidates of each pair of the share
    std::string messages;
    std::vector<size_t> messageEnds;  // where each pair's messages end
};

class shareSink final : public candidateSink {
public:
    explicit shareSink(proposedShare& share) : share_(share) {}
    void take(const char* pattern, const char* replacement) override {
        share_.texts.append(pattern).push_back('\0');
        share_.texts.append(replacement).push_back('\0');
        ++count;
    }
    uint32_t count = 0;

private:
    proposedShare& share_;
};

// Each pair proposes its candidates on its own, in shares on the pass's
// threads; they go into the store in the order of the pairs, which keeps the
// store's chains, and so every tie, as they are.
void proposeOnThreads(trainingPair* wrongList, trainingPair* rightList, candidateStore& store,
                      const rulePair* parentRule, inductionContext& context) {
    std::vector<trainingPair*> pairs = pairsOf(wrongList);
    const size_t wrongCount = pairs.size();
    for (trainingPair* p = rightList; p != nullptr; p = p->next) pairs.push_back(p);
    threadPool& threads = context.parallel->threads();
    const size_t chunk = pairsPerChunk(pairs.size(), threads);
    std::vector<proposedShare> shares((pairs.size() + chunk - 1) / chunk);
    // The buffers of candidate checks and the messages, one set per thread.
    std::vector<std::unique_ptr<inductionContext>> contexts;
    std::vector<std::unique_ptr<memoryStream>> messages;
    for (int t = 0; t < threads.threads(); ++t) {
        messages.push_back(std::make_unique<memoryStream>());
        contexts.push_back(std::make_unique<inductionContext>(context.comp, context.links));
        contexts.back()->apply = context.apply;
        contexts.back()->err = messages.back()->get();
    }
    threads.parallelFor(pairs.size(), chunk, [&](size_t begin, size_t end, int slot) {
        proposedShare& share = shares[begin / chunk];
        inductionContext& own = *contexts[static_cast<size_t>(slot)];
        memoryStream& said = *messages[static_cast<size_t>(slot)];
        const size_t before = said.size();
        for (size_t i = begin; i < end; ++i) {
            shareSink sink(share);
            proposeCandidates(*pairs[i], sink, parentRule, i >= wrongCount, own);
            share.perPair.push_back(sink.count);
            share.messageEnds.push_back(said.size() - before);
        }
        share.messages = said.text().substr(before);
    });
    for (const proposedShare& share : shares) {
        const char* text = share.texts.c_str();
        size_t messageFrom = 0;
        for (size_t k = 0; k < share.perPair.size(); ++k) {
            std::fwrite(share.messages.data() + messageFrom, 1, share.messageEnds[k] - messageFrom, context.err);
            messageFrom = share.messageEnds[k];
            for (uint32_t c = 0; c < share.perPair[k]; ++c) {
                const char* pattern = text;
                const char* replacement = pattern + std::strlen(pattern) + 1;
                text = replacement + std::strlen(replacement) + 1;
                bool isNew = false;
                store.candidateFor(pattern, replacement, isNew);
            }
        }
    }
}
}  // namespace

void proposeNodeCandidates(const ruleNode& n, trainingPair* wrongList, candidateStore& store,
                           inductionContext& context) {
    if (context.parallel != nullptr && (longerThan(wrongList, context.parallel->minimumSplitPairs()) ||
                                        longerThan(n.pairs, context.parallel->minimumSplitPairs()))) {
        proposeOnThreads(wrongList, n.pairs, store, &n.rule, context);
        return;
    }
    for (trainingPair* p = wrongList; p != nullptr; p = p->next) addCandidates(*p, store, &n.rule, false, context);
    for (trainingPair* p = n.pairs; p != nullptr; p = p->next) addCandidates(*p, store, &n.rule, true, context);
}

void holdCandidates(const candidateStore& store, candidateReferences& held) {
    held.list.reserve(static_cast<size_t>(store.count()));
    for (int32_t b = 0; b < store.size(); ++b)
        for (candidateRule* v = store.bucketHead(b); v != nullptr; v = v->next.get()) {
            ++v->refCount;
            held.list.push_back(v);
        }
}

}  // namespace brantle
