#pragma once
#include "base/temporaryFiles.h"

namespace brantle {

// Installs handlers for SIGINT, SIGTERM and SIGHUP (those not ignored) that
// remove the temporary files still registered, then end the program with
// the signal's own status. Returns the registry to hand to the library; it
// keeps its entries in a fixed table that the handler reads without locks.
//
// For tests, BRANTLE_TEST_KILL_AT=<file name> sends the program SIGTERM as
// soon as a temporary file for a final name with that last component has
// been made.
temporaryFileRegistry* cleanUpOnSignal();

}  // namespace brantle
