/*
 * Gives three process-wide settings their starting values: both flags off, no name.
 */
#include "base/settings.h"

namespace brantle {

bool verbose = false;
bool suffixonly = false;
const char* extraName = nullptr;

}  // namespace brantle
