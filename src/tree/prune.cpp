#include "tree/prune.h"

#include <string>
#include <vector>

#include "data/trainingPair.h"
#include "rules/apply.h"
#include "rules/rulePair.h"
#include "tree/inductionContext.h"
#include "tree/judge.h"
#include "tree/ruleNode.h"
#include "tree/siblingEnds.h"

namespace brantle {

namespace {

int32_t support(const ruleNode* x) {
    int32_t n = 0;
    for (const trainingPair* p = x->pairs; p; p = p->next) ++n;
    return n;
}

// Prunes x's children by support and returns -1 when x keeps a child, else
// x's support.
int pruneChildren(ruleNode* x, int cutoff) {
    if (ruleNode* f = x->firstChild) {
        const int r = pruneByCutoff(f, cutoff);
        if (r >= 0 && r < cutoff) {
            x->firstChild = f->nextSibling;
            f->nextSibling = nullptr;
            // The new first child survived as a later sibling (support above
            // cutoff, or a child of its own), so it cannot go as a first child.
        }
    }
    return x->firstChild ? -1 : support(x);
}

}  // namespace

// Pruning by support, one level of the tree at a time. Each later sibling is
// pruned before the node in front of it decides whether to drop it, so the
// chain is handled from its end back to x: the children of a node, then the
// removal of that node if it has no child left and its support is at most
// cutoff. Pruning an already pruned chain changes nothing, so a node that
// moves up behind a removed one needs no second look. The stack grows with
// the depth of the tree only.
int pruneByCutoff(ruleNode* x, int cutoff) {
    std::vector<ruleNode*> chain;
    for (ruleNode* n = x; n; n = n->nextSibling) chain.push_back(n);
    for (size_t i = chain.size(); i-- > 1;) {
        ruleNode* s = chain[i];
        const int r = pruneChildren(s, cutoff);
        if (r >= 0 && r <= cutoff) {
            chain[i - 1]->nextSibling = s->nextSibling;
            s->nextSibling = nullptr;
        }
    }
    return pruneChildren(x, cutoff);
}

namespace {

// Chains at least this long have their settled part filed by its ends.
constexpr size_t chainToFile = 64;

// Settles x once its children and later siblings have been settled:
// returns x, or what takes its place when x goes. later, when given, holds
// the patterns of x's later siblings.
ruleNode* settle(ruleNode* x, ruleNode* parent, inductionContext& context, const siblingEnds* later) {
    if (x->nextSibling &&
        (x->firstChild ||
         (later != nullptr ? later->anyCompatible(x->rule.pattern()) : overlapsLaterSibling(x->nextSibling, x))))
        return x;
    if (!parent) return x;
    if (x->pairs) {
        if (!parent->nextSibling && !parent->pairs) return x;
        trainingPair* last = nullptr;
        for (trainingPair* p = x->pairs; p; p = p->next) {
            if (judgePair(parent->rule, *p, context.judged, context.apply) != judgement::right) return x;
            last = p;
        }
        // The parent's rule gets every pair of x right: x's pairs go in front.
        last->next = parent->pairs;
        parent->pairs = x->pairs;
        x->pairs = nullptr;
    }
    ruleNode* replacement;
    if (x->nextSibling) {
        replacement = x->nextSibling;
        x->nextSibling = nullptr;
    } else {
        replacement = x->firstChild;
        x->firstChild = nullptr;
    }
    return replacement;
}

}  // namespace

// Every node of the chain first has its children settled, front to back;
// then the nodes are settled from the end of the chain back to x, each one
// seeing the already settled rest of the chain as its later siblings. This is
// the order a recursion through firstChild and then nextSibling gives, with a
// stack that grows with the depth of the tree only.
ruleNode* pruneRedundant(ruleNode* x, ruleNode* parent, inductionContext& context) {
    if (!x) return nullptr;
    std::vector<ruleNode*> chain;
    for (ruleNode* n = x; n; n = n->nextSibling) chain.push_back(n);
    for (ruleNode* n : chain)
        if (n->firstChild) n->firstChild = pruneRedundant(n->firstChild, n, context);
    ruleNode* rest = nullptr;
    // In a long chain each node would be compared with all that follow it.
    siblingEnds later;
    const bool filed = chain.size() >= chainToFile;
    for (size_t i = chain.size(); i-- > 0;) {
        ruleNode* n = chain[i];
        if (n->nextSibling) n->nextSibling = rest;
        ruleNode* settled = settle(n, parent, context, filed ? &later : nullptr);
        if (filed && settled == n) {
            later.add(n->rule.pattern());
        } else if (filed && settled != rest) {
            // n went, and its children took the place of the empty rest.
            later.clear();
            for (ruleNode* y = settled; y; y = y->nextSibling) later.add(y->rule.pattern());
        }
        rest = settled;
    }
    return rest;
}

bool overlapsLaterSibling(ruleNode* s, ruleNode* x) {
    // comparePatterns splits its texts in place, so it works on copies.
    std::string xPattern = x->rule.pattern();
    std::string yPattern;
    for (ruleNode* y = s; y; y = y->nextSibling) {
        yPattern = y->rule.pattern();
        if (comparePatterns(yPattern.data(), xPattern.data()) != 4) return true;
    }
    return false;
}

}  // namespace brantle
