#pragma once

namespace brantle {

struct inductionContext;
struct ruleNode;

// Prunes x's later siblings and children by support; -1 when x keeps a child,
// else x's support.
int pruneByCutoff(ruleNode* x, int cutoff);
// Returns the node that takes x's place (x, its next sibling, its first child or null).
// Judging pairs under the parent's rule uses the context's buffers.
ruleNode* pruneRedundant(ruleNode* x, ruleNode* parent, inductionContext& context);
bool overlapsLaterSibling(ruleNode* s, ruleNode* x);

}  // namespace brantle
