#pragma once
#include <cstdint>

namespace brantle {

void runParameterSearch(const char* wordlistFile, const char* extra, const char* flexrules,
                        const char* columns, int32_t minPercent, int32_t maxPercent,
                        bool minimiseWeight, const char* parmstxt, const char* besttxt);

}  // namespace brantle
