#pragma once
#include <cstdint>

#include "rules/rulePair.h"

namespace brantle {

uint32_t hashKey(const char* text);
uint32_t nextPrime(uint32_t n);

// The candidate store: every distinct (pattern, replacement) exists once as a vertex.
class hash {
public:
    explicit hash(int32_t minimumSize);  // HashCount + 1
    hash(const hash&) = delete;
    hash& operator=(const hash&) = delete;
    ~hash();  // detachAll, free the buckets, HashCount - 1

    vertex* getVertex(const rulePair& rule, bool& isNew);
    void detachAll();

    int32_t size() const { return size_; }
    int32_t count() const { return count_; }
    // Iteration order: bucket 0 upward, each chain from its head along next.
    vertex* bucketHead(int32_t i) const { return buckets_[i]; }

private:
    void rehash();
    int32_t size_;
    int32_t count_ = 0;
    vertex** buckets_;
};

// Drops one reference; at zero unlinks v from its store (if any) and deletes it.
void releaseVertex(vertex* v);

}  // namespace brantle
