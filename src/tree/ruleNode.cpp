#include "tree/ruleNode.h"

#include <vector>

#include "rules/rulePair.h"
#include "rules/store.h"

namespace brantle {

ruleNode::ruleNode(vertex* v) : rule(v) { ++v->refCount; }

// The chain of later siblings is walked in a loop rather than by recursion,
// so the stack only grows with the depth of the tree, not with the number of
// children of a node. The effects come in the same order as a recursion
// through firstChild and nextSibling would produce: the children of every
// node of the chain front to back, then the rules released from the end of
// the chain back to x, each later node freed right after its rule is released.
void destroySubtree(ruleNode* x) {
    std::vector<ruleNode*> chain;
    for (ruleNode* n = x; n; n = n->nextSibling) chain.push_back(n);
    for (ruleNode* n : chain) {
        if (ruleNode* f = n->firstChild) {
            destroySubtree(f);
            delete f;
        }
    }
    for (size_t i = chain.size(); i-- > 0;) {
        ruleNode* n = chain[i];
        releaseVertex(n->rule);
        if (i > 0) delete n;
    }
    x->firstChild = nullptr;  // x lives on with its caller; leave no dangling links
    x->nextSibling = nullptr;
}

}  // namespace brantle
