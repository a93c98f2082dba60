#pragma once
#include <atomic>
#include <cstdint>

namespace brantle {

// Live-object counters, one per class, printed after every training pass so
// that a pass that fails to free what it made shows up in the statistics.
// They count the objects of the whole process, so they are atomic: runs in
// several threads count into the same figures. (The pair-to-candidate links
// are counted by the pool of their pass.) Objects are made and destroyed by
// the million on every thread of a pass, so each counter is split into
// shards on cache lines of their own, a thread counting in the shard of its
// own number, and the figure is the sum of the shards.
class instanceCount {
public:
    constexpr instanceCount() = default;
    instanceCount(const instanceCount&) = delete;
    instanceCount& operator=(const instanceCount&) = delete;

    void operator++() { shards_[shard()].value.fetch_add(1, std::memory_order_relaxed); }
    void operator--() { shards_[shard()].value.fetch_sub(1, std::memory_order_relaxed); }
    int32_t load() const;
    void store(int32_t value);
    operator int32_t() const { return load(); }

private:
    static constexpr int shardCount = 32;
    static int shard();
    struct alignas(64) padded {
        std::atomic<int32_t> value{0};
    };
    padded shards_[shardCount];
};
extern instanceCount VertexCount;
extern instanceCount TrainingPairCount;
extern instanceCount HashCount;
extern instanceCount RulePairCount;
extern instanceCount StrngCount;
extern instanceCount RuleTemplateCount;
extern instanceCount ShortRulePairCount;
extern instanceCount FullRulePairCount;

struct InstanceCounter {
    const char* label;
    instanceCount* value;
};

// The counters in the order of the statistics file, after the pass's links.
extern const InstanceCounter instanceCounters[8];

void resetInstanceCounters();

}  // namespace brantle
