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

// Sizes are signed 32-bit; the largest one is 2^31 - 1, itself a prime.
int32_t primeSize(uint64_t wanted) {
    constexpr uint64_t largest = std::numeric_limits<int32_t>::max();
    if (wanted > largest) wanted = largest;
    return static_cast<int32_t>(nextPrime(static_cast<uint32_t>(wanted)));
}

// Frees a chain from its head on, one candidate after the other rather than
// through the destructors of the links.
void freeChain(std::unique_ptr<candidateRule>& head) {
    while (head) head = std::move(head->next);
}

}  // namespace

candidateStore::candidateStore(int32_t minimumSize)
    : buckets_(static_cast<size_t>(primeSize(minimumSize > 0 ? static_cast<uint64_t>(minimumSize) : 0))) {
    ++HashCount;
}

candidateStore::~candidateStore() {
    for (std::unique_ptr<candidateRule>& head : buckets_) freeChain(head);
    --HashCount;
}

candidateRule* candidateStore::candidateFor(const rulePair& rule, bool& isNew) {
    return candidateFor(rule.pattern(), rule.replacement(), isNew);
}

candidateRule* candidateStore::candidateFor(const char* pattern, const char* replacement, bool& isNew) {
    isNew = false;

    // The load is checked before the lookup, so finding an existing candidate
    // can grow the store too. Above ten million candidates the percentage is
    // taken against size / 100 so that count * 100 stays within 32 bits.
    const int32_t buckets = size();
    int32_t load;
    if (count_ >= 10000000 && buckets / 100 > 0)
        load = count_ / (buckets / 100);
    else
        load = static_cast<int32_t>(static_cast<int64_t>(count_) * 100 / buckets);
    if (load > 100) rehash();

    const uint32_t bucket = hashKey(pattern) % static_cast<uint32_t>(size());
    std::unique_ptr<candidateRule>& head = buckets_[bucket];

    // Candidates with equal patterns share a chain; from the first one with
    // this pattern on, the candidate with both texts equal is the one wanted.
    candidateRule* v = head.get();
    while (v && std::strcmp(v->pattern(), pattern) != 0) v = v->next.get();
    for (; v; v = v->next.get())
        if (std::strcmp(v->replacement(), replacement) == 0 && std::strcmp(v->pattern(), pattern) == 0) return v;

    auto made = std::make_unique<candidateRule>(pattern, replacement, this);
    made->bucket = bucket;
    made->next = std::move(head);
    head = std::move(made);
    ++count_;
    isNew = true;
    return head.get();
}

void candidateStore::rehash() {
    uint64_t t = static_cast<uint64_t>(count_) * 100 / 60;
    if (t % 2 != 0) ++t;
    std::vector<std::unique_ptr<candidateRule>> grown(static_cast<size_t>(primeSize(t)));
    const uint32_t newSize = static_cast<uint32_t>(grown.size());

    // The relinking order fixes the chain order, and with it the order in
    // which candidates are collected: old buckets from the last down, each
    // chain from head to tail, every candidate pushed at the head of its new chain.
    for (size_t i = buckets_.size(); i-- > 0;) {
        std::unique_ptr<candidateRule> v = std::move(buckets_[i]);
        while (v) {
            std::unique_ptr<candidateRule> following = std::move(v->next);
            v->bucket = hashKey(v->pattern()) % newSize;
            std::unique_ptr<candidateRule>& head = grown[v->bucket];
            v->next = std::move(head);
            head = std::move(v);
            v = std::move(following);
        }
    }
    buckets_ = std::move(grown);
}

void candidateStore::remove(candidateRule* v) {
    std::unique_ptr<candidateRule>* slot = &buckets_[v->bucket];
    while (slot->get() != v) slot = &(*slot)->next;
    std::unique_ptr<candidateRule> gone = std::move(*slot);
    *slot = std::move(gone->next);
    --count_;
}

void releaseCandidate(candidateRule* v) {
    if (--v->refCount > 0) return;
    v->owner->remove(v);
}

}  // namespace brantle
