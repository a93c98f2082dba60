#pragma once
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "base/threadPool.h"
#include "tree/ruleNode.h"

namespace brantle {

// Pruning settles a chain of siblings only once the chains below its nodes
// are settled, so it walks the tree level by level, deepest first: the
// chains of one level have different parents and touch nothing of each
// other's, so with threads they are settled in shares, and the tree comes
// out as a walk on one thread leaves it.

// The nodes that have children, of the chain that starts at first and of
// all its descendants, by depth (0: nodes of that chain).
inline std::vector<std::vector<ruleNode*>> parentsByDepth(ruleNode* first) {
    std::vector<std::vector<ruleNode*>> levels;
    std::vector<std::pair<ruleNode*, size_t>> chains{{first, 0}};
    while (!chains.empty()) {
        const auto [chain, depth] = chains.back();
        chains.pop_back();
        for (ruleNode* node = chain; node; node = node->nextSibling) {
            if (!node->firstChild) continue;
            if (levels.size() <= depth) levels.resize(depth + 1);
            levels[depth].push_back(node);
            chains.emplace_back(node->firstChild, depth + 1);
        }
    }
    return levels;
}

// Runs settle(parent, share) for every parent of the levels, deepest level
// first; with threads, the parents of a level in shares, share telling apart
// the calls that may run at the same time (0 .. threads - 1).
template <typename Settle>
void deepestFirst(const std::vector<std::vector<ruleNode*>>& levels, threadPool* threads, Settle&& settle) {
    for (size_t depth = levels.size(); depth-- > 0;) {
        const std::vector<ruleNode*>& parents = levels[depth];
        if (threads == nullptr || parents.size() < 2) {
            for (ruleNode* parent : parents) settle(parent, 0);
            continue;
        }
        const size_t share = std::clamp<size_t>(parents.size() / (8 * static_cast<size_t>(threads->threads())), 1, 256);
        threads->parallelFor(parents.size(), share, [&](size_t begin, size_t end, int slot) {
            for (size_t i = begin; i < end; ++i) settle(parents[i], slot);
        });
    }
}

}  // namespace brantle
