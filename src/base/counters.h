#pragma once
#include <cstdint>

namespace brantle {

// Live-object counters, one per class, printed after every training pass so
// that a pass that fails to free what it made shows up in the statistics.
extern int32_t VertexPointerCount;
extern int32_t VertexCount;
extern int32_t TrainingPairCount;
extern int32_t HashCount;
extern int32_t RulePairCount;
extern int32_t StrngCount;
extern int32_t RuleTemplateCount;
extern int32_t ShortRulePairCount;
extern int32_t FullRulePairCount;

struct InstanceCounter {
    const char* label;
    int32_t* value;
};

// The counters in the order of the statistics file.
extern const InstanceCounter instanceCounters[9];

void resetInstanceCounters();

}  // namespace brantle
