#include "rules/store.h"

#include <cstring>
#include <limits>

#include "base/counters.h"

namespace brantle {

uint32_t hashKey(const char* text) {
    uint32_t h = 0;
    for (const char* p = text; *p; ++p) {
        h = (h << 1) | (h >> 31);
        // Bytes are taken as signed chars on purpose: a byte such as 0xE9
        // contributes 0xFFFFFFE9, which keeps keys equal across platforms
        // whatever the signedness of plain char.
        h ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    }
    return h;
}

uint32_t nextPrime(uint32_t n) {
    if (n <= 2) return 2;
    static const uint32_t wheel[11] = {1, 2, 2, 4, 2, 4, 2, 4, 6, 2, 6};
    uint32_t i = n;
    uint32_t c = 2;
    int w = 0;
    while (i / c >= c) {
        if (i % c == 0) {
            ++i;
            c = 2;
            w = 0;
        } else {
            c += wheel[w];
            if (++w > 10) w = 3;
        }
    }
    return i;
}

namespace {

vertex** newBuckets(int32_t size) {
    vertex** b = new vertex*[static_cast<size_t>(size)];
    for (int32_t i = 0; i < size; ++i) b[i] = nullptr;
    return b;
}

// Sizes are signed 32-bit; the largest one is 2^31 - 1, itself a prime.
int32_t primeSize(uint64_t wanted) {
    constexpr uint64_t largest = std::numeric_limits<int32_t>::max();
    if (wanted > largest) wanted = largest;
    return static_cast<int32_t>(nextPrime(static_cast<uint32_t>(wanted)));
}

}  // namespace

hash::hash(int32_t minimumSize)
    : size_(primeSize(minimumSize > 0 ? static_cast<uint64_t>(minimumSize) : 0)), buckets_(newBuckets(size_)) {
    ++HashCount;
}

hash::~hash() {
    detachAll();
    delete[] buckets_;
    --HashCount;
}

vertex* hash::getVertex(const rulePair& rule, bool& isNew) {
    return getVertex(rule.pattern(), rule.replacement(), isNew);
}

vertex* hash::getVertex(const char* pattern, const char* replacement, bool& isNew) {
    isNew = false;

    // The load is checked before the lookup, so finding an existing vertex
    // can grow the store too. Above ten million vertices the percentage is
    // taken against size / 100 so that count * 100 stays within 32 bits.
    int32_t load;
    if (count_ >= 10000000 && size_ / 100 > 0)
        load = count_ / (size_ / 100);
    else
        load = static_cast<int32_t>(static_cast<int64_t>(count_) * 100 / size_);
    if (load > 100) rehash();

    vertex** slot = &buckets_[hashKey(pattern) % static_cast<uint32_t>(size_)];

    // Vertices with equal patterns share a chain; from the first one with
    // this pattern on, the vertex with both texts equal is the one wanted.
    vertex* v = *slot;
    while (v && std::strcmp(v->pattern(), pattern) != 0) v = v->next;
    for (; v; v = v->next)
        if (std::strcmp(v->replacement(), replacement) == 0 && std::strcmp(v->pattern(), pattern) == 0) return v;

    v = new vertex(pattern, replacement, this);
    v->next = *slot;
    *slot = v;
    v->hook = slot;
    ++count_;
    isNew = true;
    return v;
}

void hash::rehash() {
    uint64_t t = static_cast<uint64_t>(count_) * 100 / 60;
    if (t % 2 != 0) ++t;
    const int32_t newSize = primeSize(t);
    vertex** newArray = newBuckets(newSize);

    // The relinking order fixes the chain order, and with it the order in
    // which candidates are collected: old buckets from the last down, each
    // chain from head to tail, every vertex pushed at the head of its new chain.
    for (int32_t i = size_ - 1; i >= 0; --i) {
        vertex* v = buckets_[i];
        while (v) {
            vertex* following = v->next;
            vertex** slot = &newArray[hashKey(v->pattern()) % static_cast<uint32_t>(newSize)];
            v->next = *slot;
            *slot = v;
            v->hook = slot;
            v = following;
        }
    }
    delete[] buckets_;
    buckets_ = newArray;
    size_ = newSize;
}

void hash::detachAll() {
    // Referenced vertices outlive the store; one that nobody references could
    // never be released, so it dies here.
    for (int32_t i = 0; i < size_; ++i) {
        vertex* v = buckets_[i];
        while (v) {
            vertex* following = v->next;
            v->owner = nullptr;
            v->hook = nullptr;
            v->next = nullptr;
            if (v->refCount <= 0) delete v;
            v = following;
        }
        buckets_[i] = nullptr;
    }
    count_ = 0;
}

void releaseVertex(vertex* v) {
    if (--v->refCount > 0) return;
    if (v->owner) {
        vertex** slot = v->hook;
        while (*slot && *slot != v) slot = &(*slot)->next;
        if (*slot == v) {
            *slot = v->next;
            v->next = nullptr;
            --v->owner->count_;
        }
    }
    delete v;
}

}  // namespace brantle
