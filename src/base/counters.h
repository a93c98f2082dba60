#pragma once
#include <atomic>
#include <cstdint>

namespace brantle {

// Live-object counters, one per class, printed after every training pass so
// that a pass that fails to free what it made shows up in the statistics.
// They count the objects of the whole process, so they are atomic: runs in
// several threads count into the same figures.
using instanceCount = std::atomic<int32_t>;
extern instanceCount VertexPointerCount;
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

// The counters in the order of the statistics file.
extern const InstanceCounter instanceCounters[9];

void resetInstanceCounters();

}  // namespace brantle
