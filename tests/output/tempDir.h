#pragma once
#include "support/scratch.h"

namespace brantle::testing {

using testing_support::readFile;
// Runs each test in a fresh temporary directory and removes it afterwards.
using inTempDir = testing_support::inTempFolder;

}  // namespace brantle::testing
