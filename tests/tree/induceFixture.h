#pragma once
// Training pairs made from a word list text the way a pass makes them, and a
// pass-like owner that frees tree, pairs and store in the pass's order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/counters.h"
#include "data/trainingPair.h"
#include "data/wordList.h"
#include "rules/apply.h"
#include "rules/store.h"
#include "support/scratch.h"
#include "tree/competition/competition.h"
#include "tree/induce.h"
#include "tree/induceInternals.h"
#include "rules/vertexPointer.h"
#include "tree/inductionContext.h"
#include "tree/ruleNode.h"

namespace brantle::testing {

inline competition competitionNamed(const char* name) {
    competition c;
    for (const competitionEntry& e : competitionFunctions)
        if (std::strcmp(e.name, name) == 0) {
            c.fixed = e.fixed;
            c.weighted = e.weighted;
            return c;
        }
    ADD_FAILURE() << "no competition function " << name;
    return c;
}

inline std::string pairText(const trainingPair& p) {
    return std::string(p.word, p.wordLength) + "\t" +
           std::string(p.lemma ? p.lemma : "", p.lemmaLength);
}

inline std::vector<std::string> listTexts(const trainingPair* p) {
    std::vector<std::string> texts;
    for (; p != nullptr; p = p->next) texts.push_back(pairText(*p));
    return texts;
}

inline std::string ruleText(const ruleNode& n) {
    return std::string(n.rule.pattern()) + "\t" + n.rule.replacement();
}

inline std::vector<const ruleNode*> childrenOf(const ruleNode& n) {
    std::vector<const ruleNode*> children;
    for (const ruleNode* c = n.firstChild; c != nullptr; c = c->nextSibling) children.push_back(c);
    return children;
}

// One pass's pairs, candidate store and tree. The word list text is read
// through a file as the program reads it; that file and the pass's
// allFile.txt are in a temporary folder of the pass's own.
class inductionPass {
public:
    explicit inductionPass(const std::string& text, const char* columns = "123") {
        words = readWordList(scratch.write("words.txt", text).c_str());
        loadPairs(columns);
    }
    struct fromFile {};
    inductionPass(fromFile, const char* path, const char* columns = "123") {
        words = readWordList(path);
        loadPairs(columns);
    }
    inductionPass(const inductionPass&) = delete;
    inductionPass& operator=(const inductionPass&) = delete;
    ~inductionPass() { destroy(); }

    ruleNode* build(int32_t threshold = boundedCountingThreshold) {
        root = threshold == boundedCountingThreshold ? buildTree(*store, trainingList, context)
                                                     : buildTree(*store, trainingList, threshold, context);
        trainingList = nullptr;  // the pairs now belong to the tree's lists
        return root.get();
    }

    // The pass's clean-up order: tree; pairs, which drop their (partly
    // dangling) links; then the store.
    void destroy() {
        root.reset();
        pairs.pairs.reset();
        store.reset();
    }

    // The pair with this full form and lemma.
    trainingPair& pair(const std::string& word, const std::string& lemma) {
        for (int32_t i = 0; i < pairs.count; ++i)
            if (pairText(pairs.pairs[i]) == word + "\t" + lemma) return pairs.pairs[i];
        ADD_FAILURE() << "no pair " << word << " " << lemma;
        std::abort();
    }

    std::unique_ptr<wordList> words;
    pairArray pairs;
    trainingPair* trainingList = nullptr;
    std::unique_ptr<candidateStore> store = std::make_unique<candidateStore>(10);
    ruleTree root;
    competition comp = competitionNamed("sugar");
    vertexPointerPool links;
    inductionContext context{comp, links};  // in the list's own text mode

private:
    testing_support::tempFolder scratch;

    void loadPairs(const char* columns) {
        pairs = makePairs(*words, columns);
        context.apply.mode = textModeOf(pairs);
        bool unusableReported = false;
        classifyPairs(pairs.pairs.get(), pairs.count, nullptr, scratch.file("allFile.txt"), unusableReported,
                      stderr);
        trainingPair** tail = &trainingList;
        for (int32_t i = 0; i < pairs.count; ++i) {
            trainingPair& p = pairs.pairs[i];
            if (!p.trainable()) continue;
            *tail = &p;
            tail = &p.next;
        }
        *tail = nullptr;
    }
};

// What a finished tree must hold: every pair in a node's list is lemmatised
// right by that node's rule, no pair is in two lists, and a trainable pair in
// no list is a reading set aside for a right sibling.
inline void expectSoundTree(const ruleNode& root, const inductionPass& pass) {
    const applyOptions& options = pass.context.apply;
    std::set<const trainingPair*> seen;
    ruleOutput out;
    std::vector<const ruleNode*> stack{&root};
    while (!stack.empty()) {
        const ruleNode* n = stack.back();
        stack.pop_back();
        for (const ruleNode* c : childrenOf(*n)) stack.push_back(c);
        for (const trainingPair* p = n->pairs; p != nullptr; p = p->next) {
            EXPECT_TRUE(seen.insert(p).second) << pairText(*p) << " in two lists";
            const bool applies = applyRule(n->rule, p->word, p->wordLength, out, options);
            EXPECT_TRUE(applies && out.lemmaLength == p->lemmaLength &&
                        std::memcmp(out.lemma.data(), p->lemma, p->lemmaLength) == 0)
                << pairText(*p) << " under " << ruleText(*n);
        }
    }
    for (int32_t i = 0; i < pass.pairs.count; ++i) {
        const trainingPair& p = pass.pairs.pairs[i];
        if (!p.trainable() || seen.count(&p) != 0) continue;
        EXPECT_EQ(p.flags & (trainingPair::siblingRight | trainingPair::pending),
                  trainingPair::siblingRight | trainingPair::pending)
            << pairText(p) << " is in no list";
    }
}

inline void expectCountersAtZero() {
    for (const InstanceCounter& c : instanceCounters) EXPECT_EQ(*c.value, 0) << c.label;
}

}  // namespace brantle::testing
