#pragma once
#include <cstdint>

namespace brantle {

struct competition;
struct runSettings;

// What a parameter search trains on and where it writes its findings.
struct searchRequest {
    const char* wordListPath = nullptr;
    const char* rulesPath = nullptr;  // the rule files of the last trial (null: rules_<j><tag>.lem)
    const char* columns = "123";
    // Samples of minPercent to maxPercent of the list in growing stages; 0:
    // every trial on the whole list.
    int32_t minPercent = 0;
    int32_t maxPercent = 0;
    bool minimiseWeight = false;
    bool rankByAccuracy = false;
    const char* parametersPath = nullptr;  // the file of every trial's weights (null: none)
    const char* bestWeightsPath = nullptr;   // the file of the best weights so far (null: none)
};

// The parameter search: trials of the weighted competition function on
// growing samples of the word list. A trial is kept when it makes no more
// rules (or, with minimiseWeight, a smaller weight), or with rankByAccuracy
// when its rules lemmatise a held-out fifth of the sample better (ties to
// fewer rules). Failures throw brantle::error.
void runParameterSearch(const runSettings& settings, competition& comp, const searchRequest& request);

}  // namespace brantle
