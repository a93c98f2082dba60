/*
 * Adds up, sets and resets counters that are spread over shards. All accesses are relaxed, so a
 * figure is exact only while no other thread is counting.
 */
#include "base/counters.h"

namespace brantle {

// The number wraps at 32: the 33rd thread draws 32 and shares shard 0 with the first, so shards
// must stay atomic.
int instanceCount::shard() {
    // Each thread draws its number once.
    static std::atomic<int> nextThread{0};
    thread_local const int mine = nextThread.fetch_add(1, std::memory_order_relaxed) % shardCount;
    return mine;
}

int32_t instanceCount::load() const {
    // A shard may be negative when an object is destroyed on another thread than the one that made
    // it; only the sum counts.
    int32_t sum = 0;
    for (const padded& s : shards_) sum += s.value.load(std::memory_order_relaxed);
    return sum;
}

void instanceCount::store(int32_t value) {
    for (padded& s : shards_) s.value.store(0, std::memory_order_relaxed);
    shards_[0].value.store(value, std::memory_order_relaxed);
}

// constinit has the counters ready before any constructor of a static object runs.
constinit instanceCount VertexCount;
constinit instanceCount TrainingPairCount;
constinit instanceCount HashCount;
constinit instanceCount RulePairCount;
constinit instanceCount StrngCount;
constinit instanceCount RuleTemplateCount;
constinit instanceCount ShortRulePairCount;
constinit instanceCount FullRulePairCount;

const InstanceCounter instanceCounters[8] = {
    {"VertexCount", &VertexCount},
    {"TrainingPairCount", &TrainingPairCount},   {"HashCount", &HashCount},
    {"RulePairCount", &RulePairCount},           {"StrngCount", &StrngCount},
    {"RuleTemplateCount", &RuleTemplateCount},   {"ShortRulePairCount", &ShortRulePairCount},
    {"FullRulePairCount", &FullRulePairCount},
};

void resetInstanceCounters() {
    for (const InstanceCounter& c : instanceCounters) c.value->store(0);
}

}  // namespace brantle
