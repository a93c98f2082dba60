#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "rules/rulePair.h"

namespace brantle {

// Key of a pattern: rotate left by one, XOR the sign-extended byte.
uint32_t hashKey(const char* text);
// Smallest prime not below n (2 for n below 2).
uint32_t nextPrime(uint32_t n);

// The candidate store: every distinct (pattern, replacement) exists once as
// a candidate, which the store owns.
class candidateStore {
public:
    // Takes nextPrime(minimumSize) buckets (at least 2).
    explicit candidateStore(int32_t minimumSize);  // HashCount + 1
    candidateStore(const candidateStore&) = delete;
    candidateStore& operator=(const candidateStore&) = delete;
    ~candidateStore();  // frees every candidate, HashCount - 1

    // The candidate with the rule's pattern and replacement, made and pushed at
    // the head of its chain when there is none (isNew then true).
    candidateRule* candidateFor(const rulePair& rule, bool& isNew);
    candidateRule* candidateFor(const char* pattern, const char* replacement, bool& isNew);

    int32_t size() const { return static_cast<int32_t>(buckets_.size()); }
    int32_t count() const { return count_; }
    // Iteration order: bucket 0 upward, each chain from its head along next.
    candidateRule* bucketHead(int32_t i) const { return buckets_[static_cast<size_t>(i)].get(); }

private:
    friend void releaseCandidate(candidateRule* v);
    void rehash();
    // Unlinks v from its chain and frees it.
    void remove(candidateRule* v);
    int32_t count_ = 0;
    std::vector<std::unique_ptr<candidateRule>> buckets_;  // the chains' heads
};

// Drops one reference; at zero v leaves its store and is freed.
void releaseCandidate(candidateRule* v);

}  // namespace brantle
