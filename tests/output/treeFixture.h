#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/trainingPair.h"
#include "rules/rulePair.h"
#include "rules/store.h"
#include "tree/ruleNode.h"

namespace brantle::testing {

// Builds rule trees by hand and frees them again.
class treeBuilder {
public:
    treeBuilder() = default;
    treeBuilder(const treeBuilder&) = delete;
    treeBuilder& operator=(const treeBuilder&) = delete;
    ~treeBuilder() {
        for (ruleNode* root : roots) freeChain(root);
    }

    // A root with the identity rule; freed with the builder.
    ruleNode* root() {
        roots.push_back(node("^:$", "^:$"));
        return roots.back();
    }
    static ruleNode* node(const char* pattern, const char* replacement) {
        return new ruleNode(new vertex(fullRulePair(pattern, replacement), nullptr));
    }
    // Appends a new child at the end of parent's children.
    static ruleNode* child(ruleNode* parent, const char* pattern, const char* replacement) {
        ruleNode** slot = &parent->firstChild;
        while (*slot) slot = &(*slot)->nextSibling;
        *slot = node(pattern, replacement);
        return *slot;
    }
    // Appends a pair to the node's list; the builder keeps its texts.
    trainingPair* pair(ruleNode* owner, const std::string& word, const std::string& lemma) {
        texts.push_back(std::make_unique<std::string>(word));
        const std::string* w = texts.back().get();
        texts.push_back(std::make_unique<std::string>(lemma));
        const std::string* l = texts.back().get();
        pairs.push_back(std::make_unique<trainingPair>());
        trainingPair* p = pairs.back().get();
        p->word = w->data();
        p->wordLength = w->size();
        p->lemma = l->data();
        p->lemmaLength = l->size();
        trainingPair** slot = &owner->pairs;
        while (*slot) slot = &(*slot)->next;
        *slot = p;
        return p;
    }
    void addPairs(ruleNode* owner, int n) {
        for (int i = 0; i < n; ++i) pair(owner, "w" + std::to_string(i), "l" + std::to_string(i));
    }

private:
    // Frees the chain without recursing once per sibling.
    static void freeChain(ruleNode* first) {
        while (first) {
            ruleNode* next = first->nextSibling;
            ruleNode* children = first->firstChild;
            first->nextSibling = nullptr;
            first->firstChild = nullptr;
            freeChain(children);
            destroySubtree(first);
            delete first;
            first = next;
        }
    }

    std::vector<ruleNode*> roots;
    std::vector<std::unique_ptr<std::string>> texts;
    std::vector<std::unique_ptr<trainingPair>> pairs;
};

}  // namespace brantle::testing
