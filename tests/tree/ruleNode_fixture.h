#pragma once
// Hand-built rule trees for the node and pruning tests: nodes with rules
// outside any store, pairs over strings held by the fixture, and a text form
// of a tree to compare against.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <initializer_list>
#include <string>
#include <unordered_map>

#include "base/counters.h"
#include "data/trainingPair.h"
#include "rules/rulePair.h"
#include "tree/comp/comp.h"
#include "tree/inductionContext.h"
#include "tree/ruleNode.h"

namespace brantle::testing {

class treeBuilder {
public:
    treeBuilder() = default;
    treeBuilder(const treeBuilder&) = delete;
    treeBuilder& operator=(const treeBuilder&) = delete;
    ~treeBuilder() { destroy(); }

    ruleNode* root = nullptr;
    competition comp;
    inductionContext context{comp};  // for pruning, which judges pairs

    // A node whose rule no store holds; label names it in describe().
    ruleNode* node(const char* pattern, const char* replacement = "^:$", std::string label = "") {
        ruleNode* n = new ruleNode(new vertex(fullRulePair(pattern, replacement), nullptr));
        nodeLabels[n] = label.empty() ? std::string(pattern) : label;
        return n;
    }

    trainingPair* pair(const char* word, const char* lemma, std::string label = "") {
        const std::string& w = texts.emplace_back(word);
        const std::string& l = texts.emplace_back(lemma);
        trainingPair& p = pairs.emplace_back();
        p.word = w.c_str();
        p.wordLength = w.size();
        p.lemma = l.c_str();
        p.lemmaLength = l.size();
        pairLabels[&p] = label.empty() ? std::string(word) : label;
        return &p;
    }

    // Appends the pairs to the node's list, keeping their order.
    static void give(ruleNode* n, std::initializer_list<trainingPair*> list) {
        trainingPair** tail = &n->pairs;
        while (*tail) tail = &(*tail)->next;
        for (trainingPair* p : list) {
            *tail = p;
            tail = &p->next;
        }
    }

    // Appends child at the end of parent's chain of children.
    static ruleNode* adopt(ruleNode* parent, ruleNode* child) {
        ruleNode** link = &parent->firstChild;
        while (*link) link = &(*link)->nextSibling;
        *link = child;
        return child;
    }

    // label[pairs](children ...) in preorder; pairs as label, or with
    // flags and match mask when detailed.
    std::string describe(const ruleNode* n, bool detailed = false) const {
        std::string s;
        for (; n; n = n->nextSibling) {
            if (!s.empty()) s += ' ';
            s += nodeLabels.at(n);
            if (n->pairs) {
                s += '[';
                for (const trainingPair* p = n->pairs; p; p = p->next) {
                    s += pairLabels.at(p);
                    if (detailed) s += '/' + std::to_string(p->flags) + '/' + p->matchMask;
                    if (p->next) s += ',';
                }
                s += ']';
            }
            if (n->firstChild) s += '(' + describe(n->firstChild, detailed) + ')';
        }
        return s;
    }

    std::string describe() const { return describe(root); }

    // Builds the tree that describe() would print as text and makes it the
    // root. A node label is "pattern" (replacement ^:$) or
    // "pattern>replacement"; a pair label is "word" (lemma the same) or
    // "word>lemma".
    ruleNode* build(const std::string& text) {
        const char* p = text.c_str();
        root = chain(p);
        EXPECT_EQ(*p, '\0') << text;
        return root;
    }

    void destroy() {
        if (!root) return;
        destroySubtree(root);
        delete root;
        root = nullptr;
    }

    std::deque<trainingPair> pairs;

private:
    static std::string token(const char*& p) {
        std::string t;
        while (*p && !std::strchr("[](), ", *p)) t += *p++;
        return t;
    }
    static std::pair<std::string, std::string> halves(const std::string& t, const char* otherwise) {
        const size_t gt = t.find('>');
        if (gt == std::string::npos) return {t, otherwise ? otherwise : t};
        return {t.substr(0, gt), t.substr(gt + 1)};
    }
    ruleNode* chain(const char*& p) {
        ruleNode* first = nullptr;
        ruleNode** link = &first;
        while (*p && *p != ')') {
            if (*p == ' ') {
                ++p;
                continue;
            }
            const std::string label = token(p);
            const auto [pattern, replacement] = halves(label, "^:$");
            ruleNode* n = node(pattern.c_str(), replacement.c_str(), label);
            if (*p == '[') {
                ++p;
                while (*p && *p != ']') {
                    const std::string pl = token(p);
                    const auto [word, lemma] = halves(pl, nullptr);
                    give(n, {pair(word.c_str(), lemma.c_str(), pl)});
                    if (*p == ',') ++p;
                }
                if (*p == ']') ++p;
            }
            if (*p == '(') {
                ++p;
                n->firstChild = chain(p);
                if (*p == ')') ++p;
            }
            *link = n;
            link = &n->nextSibling;
        }
        return first;
    }

    std::deque<std::string> texts;
    std::unordered_map<const ruleNode*, std::string> nodeLabels;
    std::unordered_map<const trainingPair*, std::string> pairLabels;
};

// Runs f on a thread with a stack of 1 MiB: enough for walks as deep as
// the tree, far too little for a recursion per sibling of a wide node.
inline void onSmallStack(std::function<void()> f) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 1024 * 1024);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
        (*static_cast<std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, &f), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// Every test leaves no object of the rule and pair classes alive.
class treeTest : public ::testing::Test {
protected:
    void TearDown() override {
        tree.reset();
        EXPECT_EQ(VertexCount, 0);
        EXPECT_EQ(StrngCount, 0);
        EXPECT_EQ(RulePairCount, 0);
        EXPECT_EQ(FullRulePairCount, 0);
        EXPECT_EQ(TrainingPairCount, 0);
        EXPECT_EQ(VertexPointerCount, 0);
        EXPECT_EQ(HashCount, 0);
    }
    std::unique_ptr<treeBuilder> tree = std::make_unique<treeBuilder>();
};

}  // namespace brantle::testing
