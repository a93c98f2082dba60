#include "base/counters.h"

namespace brantle {

int32_t VertexPointerCount = 0;
int32_t VertexCount = 0;
int32_t TrainingPairCount = 0;
int32_t HashCount = 0;
int32_t RulePairCount = 0;
int32_t StrngCount = 0;
int32_t RuleTemplateCount = 0;
int32_t ShortRulePairCount = 0;
int32_t FullRulePairCount = 0;

const InstanceCounter instanceCounters[9] = {
    {"VertexPointerCount", &VertexPointerCount}, {"VertexCount", &VertexCount},
    {"TrainingPairCount", &TrainingPairCount},   {"HashCount", &HashCount},
    {"RulePairCount", &RulePairCount},           {"StrngCount", &StrngCount},
    {"RuleTemplateCount", &RuleTemplateCount},   {"ShortRulePairCount", &ShortRulePairCount},
    {"FullRulePairCount", &FullRulePairCount},
};

void resetInstanceCounters() {
    for (const InstanceCounter& c : instanceCounters) *c.value = 0;
}

}  // namespace brantle
