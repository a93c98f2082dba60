#pragma once
#include <string>

namespace brantle {

struct competition;

// Loads the last weight block of a best-weights file (as the parameter
// search appends them) into comp and makes it the weighted function that
// parms0 is with built-in weights. Throws brantle::error (status 2) naming
// the file when it cannot be read or holds no complete block.
void loadBestWeights(const std::string& path, competition& comp);

}  // namespace brantle
