#pragma once
// Rule trees built by hand for tests: nodes with rules outside any store,
// pairs over texts the builder keeps, a tree from its text form and the text
// form of a tree, all freed with the builder.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/trainingPair.h"
#include "rules/rulePair.h"
#include "rules/vertexPointer.h"
#include "tree/competition/competition.h"
#include "tree/inductionContext.h"
#include "tree/ruleNode.h"

namespace brantle::testing_support {

class treeBuilder {
public:
    treeBuilder() = default;
    treeBuilder(const treeBuilder&) = delete;
    treeBuilder& operator=(const treeBuilder&) = delete;
    ~treeBuilder() = default;

    ruleNode* root = nullptr;  // the tree of build()
    competition comp;
    vertexPointerPool links;
    inductionContext context{comp, links};  // for pruning, which judges pairs

    // A node of the builder's arena; label names it in describe().
    ruleNode* node(const char* pattern, const char* replacement = "^:$", std::string label = "") {
        ruleNode* n = &nodes.make(fullRulePair(pattern, replacement));
        nodeLabels[n] = label.empty() ? std::string(pattern) : label;
        return n;
    }

    // A further root with the identity rule.
    ruleNode* identityRoot() { return node("^:$", "^:$"); }

    // Appends a new node at the end of parent's children.
    ruleNode* child(ruleNode* parent, const char* pattern, const char* replacement) {
        return adopt(parent, node(pattern, replacement));
    }

    // A pair whose texts the builder keeps; label names it in describe().
    trainingPair* pair(const std::string& word, const std::string& lemma, std::string label = "") {
        const std::string& w = texts.emplace_back(word);
        const std::string& l = texts.emplace_back(lemma);
        trainingPair& p = pairs.emplace_back();
        p.word = w.c_str();
        p.wordLength = w.size();
        p.lemma = l.c_str();
        p.lemmaLength = l.size();
        pairLabels[&p] = label.empty() ? word : label;
        return &p;
    }

    // Appends a new pair to the node's list.
    trainingPair* pair(ruleNode* owner, const std::string& word, const std::string& lemma) {
        trainingPair* p = pair(word, lemma);
        give(owner, {p});
        return p;
    }
    // Appends n pairs w0 l0, w1 l1, ... to the node's list.
    void addPairs(ruleNode* owner, int n) {
        for (int i = 0; i < n; ++i) pair(owner, "w" + std::to_string(i), "l" + std::to_string(i));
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
                    give(n, {pair(word, lemma, pl)});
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

    ruleNodeArena nodes;
    std::deque<std::string> texts;
    std::unordered_map<const ruleNode*, std::string> nodeLabels;
    std::unordered_map<const trainingPair*, std::string> pairLabels;
};

}  // namespace brantle::testing_support
