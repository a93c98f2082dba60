#pragma once
#include <memory>

namespace brantle {

class vertex;
struct trainingPair;

// One node of the rule tree. Children follow firstChild through nextSibling
// in the order they were chosen.
struct ruleNode {
    vertex* rule;                    // one reference held
    ruleNode* firstChild = nullptr;  // owned
    ruleNode* nextSibling = nullptr; // owned
    trainingPair* pairs = nullptr;   // pairs this rule gets right that no child took

    explicit ruleNode(vertex* v);  // raises v's refCount
};

// Destroys the firstChild subtree and the nextSibling chain (freeing those
// nodes), then releases x's rule. x itself is freed by the caller.
void destroySubtree(ruleNode* x);

// Owns a whole tree: the root, its children and its later siblings.
struct ruleTreeDeleter {
    void operator()(ruleNode* root) const {
        destroySubtree(root);
        delete root;
    }
};
using ruleTree = std::unique_ptr<ruleNode, ruleTreeDeleter>;

}  // namespace brantle
