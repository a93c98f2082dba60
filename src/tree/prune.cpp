#include "tree/prune.h"

#include <string>
#include <vector>

#include "base/threadPool.h"
#include "data/trainingPair.h"
#include "rules/apply.h"
#include "rules/rulePair.h"
#include "tree/treeLevels.h"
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

// What pruning x's children left: -1 when x keeps a child, else x's support.
int leftOf(const ruleNode* x) { return x->firstChild ? -1 : support(x); }

// Drops the later siblings of the chain that have no child left and a
// support of at most cutoff, from the end of the chain back; returns what
// is left of the chain's first node. The chains below it are pruned.
int cutChain(ruleNode* first, int cutoff) {
    std::vector<ruleNode*> chain;
    for (ruleNode* n = first; n; n = n->nextSibling) chain.push_back(n);
    for (size_t i = chain.size(); i-- > 1;) {
        ruleNode* s = chain[i];
        const int r = leftOf(s);
        if (r >= 0 && r <= cutoff) {
            chain[i - 1]->nextSibling = s->nextSibling;
            s->nextSibling = nullptr;
        }
    }
    return leftOf(first);
}

// Prunes x's children, whose own children are pruned.
void cutChildren(ruleNode* x, int cutoff) {
    ruleNode* f = x->firstChild;
    const int r = cutChain(f, cutoff);
    if (r >= 0 && r < cutoff) {
        x->firstChild = f->nextSibling;
        f->nextSibling = nullptr;
        // The new first child survived as a later sibling (support above
        // cutoff, or a child of its own), so it cannot go as a first child.
    }
}

}  // namespace

// Pruning by support. Each later sibling is pruned before the node in front
// of it decides whether to drop it, so a chain is handled from its end back
// to its first node: the children of a node, then the removal of that node
// if it has no child left and its support is at most cutoff. A node's
// children and support do not depend on its siblings, so the children of all
// nodes are pruned first, level by level from the deepest, and each chain's
// removals come after. Pruning an already pruned chain changes nothing, so a
// node that moves up behind a removed one needs no second look.
int pruneByCutoff(ruleNode* x, int cutoff, threadPool* threads) {
    deepestFirst(parentsByDepth(x), threads, [cutoff](ruleNode* parent, int) { cutChildren(parent, cutoff); });
    return cutChain(x, cutoff);
}

namespace {

// Chains at least this long have their settled part filed by its ends.
constexpr size_t chainToFile = 64;

// Settles x once its children and later siblings have been settled:
// returns x, or what takes its place when x goes. later, when given, holds
// the patterns of x's later siblings.
ruleNode* settle(ruleNode* x, ruleNode* parent, ruleOutput& judged, const applyOptions& apply,
                 const siblingEnds* later) {
    if (x->nextSibling &&
        (x->firstChild ||
         (later != nullptr ? later->anyCompatible(x->rule.pattern()) : overlapsLaterSibling(x->nextSibling, x))))
        return x;
    if (!parent) return x;
    if (x->pairs) {
        if (!parent->nextSibling && !parent->pairs) return x;
        trainingPair* last = nullptr;
        for (trainingPair* p = x->pairs; p; p = p->next) {
            if (judgePair(parent->rule, *p, judged, apply) != judgement::right) return x;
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

// Settles the chain that starts at x, whose nodes have their children
// settled, from its end back to x, each node seeing the already settled rest
// of the chain as its later siblings; returns the chain's new first node.
ruleNode* settleChain(ruleNode* x, ruleNode* parent, ruleOutput& judged, const applyOptions& apply) {
    std::vector<ruleNode*> chain;
    for (ruleNode* n = x; n; n = n->nextSibling) chain.push_back(n);
    ruleNode* rest = nullptr;
    // In a long chain each node would be compared with all that follow it.
    siblingEnds later;
    const bool filed = chain.size() >= chainToFile;
    for (size_t i = chain.size(); i-- > 0;) {
        ruleNode* n = chain[i];
        if (n->nextSibling) n->nextSibling = rest;
        ruleNode* settled = settle(n, parent, judged, apply, filed ? &later : nullptr);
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

}  // namespace

// Every node first has its children settled, then its chain is settled: the
// order of a recursion through firstChild and then nextSibling. Settling the
// chain below a node touches nothing outside that node's subtree but the
// node's own pairs, so the chains go level by level from the deepest, each
// level in shares on the threads (each share judging into buffers of its
// own), and the stack does not grow with the tree.
ruleNode* pruneRedundant(ruleNode* x, ruleNode* parent, inductionContext& context, threadPool* threads) {
    if (!x) return nullptr;
    std::vector<ruleOutput> shareBuffers(threads != nullptr ? static_cast<size_t>(threads->threads()) : 0);
    deepestFirst(parentsByDepth(x), threads, [&](ruleNode* node, int share) {
        ruleOutput& judged = threads != nullptr ? shareBuffers[static_cast<size_t>(share)] : context.judged;
        node->firstChild = settleChain(node->firstChild, node, judged, context.apply);
    });
    return settleChain(x, parent, context.judged, context.apply);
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
