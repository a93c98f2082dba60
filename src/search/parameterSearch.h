#pragma once
#include <cstdint>

namespace brantle {

struct competition;
struct runSettings;

// The parameter search: trials of the weighted competition function on
// growing samples of the word list. A trial is kept when it makes no more
// rules (or, with minimiseWeight, a smaller weight), or with rankByAccuracy
// when its rules lemmatise a held-out fifth of the sample better (ties to
// fewer rules). Failures throw brantle::error.
void runParameterSearch(const runSettings& settings, competition& comp, const char* wordlistFile,
                        const char* flexrules, const char* columns, int32_t minPercent, int32_t maxPercent,
                        bool minimiseWeight, bool rankByAccuracy, const char* parmstxt, const char* besttxt);

}  // namespace brantle
