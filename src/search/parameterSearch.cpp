// Placeholder until the parameter search lands: keeps the executable linkable.
#include "search/parameterSearch.h"

#include <cstdio>

namespace brantle {

void runParameterSearch(const char*, const char*, const char*, const char*, int32_t, int32_t, bool,
                        const char*, const char*) {
    std::fprintf(stderr, "the parameter search is not available in this build\n");
}

}  // namespace brantle
