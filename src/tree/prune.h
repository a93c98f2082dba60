#pragma once

namespace brantle {

struct inductionContext;
struct ruleNode;
class threadPool;

// Prunes x's later siblings and children by support; -1 when x keeps a child,
// else x's support. With threads, long chains of siblings are pruned in
// shares; the tree comes out the same.
int pruneByCutoff(ruleNode* x, int cutoff, threadPool* threads = nullptr);
// Returns the node that takes x's place (x, its next sibling, its first child or null).
// Judging pairs under the parent's rule uses the context's buffers (and, with
// threads, buffers of each share's own).
ruleNode* pruneRedundant(ruleNode* x, ruleNode* parent, inductionContext& context, threadPool* threads = nullptr);
bool overlapsLaterSibling(ruleNode* s, ruleNode* x);

}  // namespace brantle
