#pragma once
#include <cstdint>

#include "rules/rulePair.h"

namespace brantle {

// Key of a pattern: rotate left by one, XOR the sign-extended byte.
uint32_t hashKey(const char* text);
// Smallest prime not below n (2 for n below 2).
uint32_t nextPrime(uint32_t n);

// The candidate store: every distinct (pattern, replacement) exists once as a vertex.
class hash {
public:
    // Takes nextPrime(minimumSize) buckets (at least 2).
    explicit hash(int32_t minimumSize);  // HashCount + 1
    hash(const hash&) = delete;
    hash& operator=(const hash&) = delete;
    ~hash();  // detachAll, free the buckets, HashCount - 1

    // The vertex with the rule's pattern and replacement, made and pushed at
    // the head of its chain when there is none (isNew then true).
    vertex* getVertex(const rulePair& rule, bool& isNew);
    vertex* getVertex(const char* pattern, const char* replacement, bool& isNew);
    // Empties the store: every vertex loses its owner and chain links, and
    // those with no reference left (refCount 0) are deleted; referenced ones
    // live on until their last releaseVertex.
    void detachAll();

    int32_t size() const { return size_; }
    int32_t count() const { return count_; }
    // Iteration order: bucket 0 upward, each chain from its head along next.
    vertex* bucketHead(int32_t i) const { return buckets_[i]; }

private:
    friend void releaseVertex(vertex* v);
    void rehash();
    int32_t size_;
    int32_t count_ = 0;
    vertex** buckets_;
};

// Drops one reference; at zero unlinks v from its store (if any) and deletes it.
void releaseVertex(vertex* v);

}  // namespace brantle
