#pragma once
// The candidates of one node: proposed by its pairs into a store, then held
// in the store's order for the count and the choice of children.
#include <vector>

namespace brantle {

class candidateStore;
class candidateRule;
struct inductionContext;
struct ruleNode;
struct trainingPair;

// A node's candidates, each holding one reference, which the list gives back
// when it goes, also when the induction fails below the node.
struct candidateReferences {
    std::vector<candidateRule*> list;
    candidateReferences() = default;
    candidateReferences(const candidateReferences&) = delete;
    candidateReferences& operator=(const candidateReferences&) = delete;
    ~candidateReferences() { releaseAll(); }
    void releaseAll();
};

// Files into store the candidates that the wrong pairs of the node, then its
// right ones, propose under its rule; long lists on the pass's threads, with
// the same store as one thread makes.
void proposeNodeCandidates(const ruleNode& n, trainingPair* wrongList, candidateStore& store,
                           inductionContext& context);

// Every candidate of store, in its iteration order, into held (one reference each).
void holdCandidates(const candidateStore& store, candidateReferences& held);

}  // namespace brantle
