// Placeholder until the training drivers land: keeps the executable linkable.
#include "driver/training.h"

#include <cstdio>

namespace brantle {

bool ruleFileFailed = false;

void runTraining(const char*, const char*, int32_t, const char*, const char*) {
    std::fprintf(stderr, "training is not available in this build\n");
}

}  // namespace brantle
