#include "base/counters.h"

namespace brantle {

instanceCount VertexPointerCount = 0;
instanceCount VertexCount = 0;
instanceCount TrainingPairCount = 0;
instanceCount HashCount = 0;
instanceCount RulePairCount = 0;
instanceCount StrngCount = 0;
instanceCount RuleTemplateCount = 0;
instanceCount ShortRulePairCount = 0;
instanceCount FullRulePairCount = 0;

const InstanceCounter instanceCounters[9] = {
    {"VertexPointerCount", &VertexPointerCount}, {"VertexCount", &VertexCount},
    {"TrainingPairCount", &TrainingPairCount},   {"HashCount", &HashCount},
    {"RulePairCount", &RulePairCount},           {"StrngCount", &StrngCount},
    {"RuleTemplateCount", &RuleTemplateCount},   {"ShortRulePairCount", &ShortRulePairCount},
    {"FullRulePairCount", &FullRulePairCount},
};

void resetInstanceCounters() {
    for (const InstanceCounter& c : instanceCounters) c.value->store(0);
}

}  // namespace brantle
