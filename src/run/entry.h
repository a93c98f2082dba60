#pragma once
#include <cstdint>

namespace brantle {

struct options;

// The program: options, run-wide settings, competition function, mode.
int runProgram(int argc, char** argv);

// Settings of one run that are handed to the chosen mode (besides the
// run-wide ones in base/settings.h).
struct runSettings {
    int32_t cutoff = -1;            // -1, or 0 to 9
    const char* columns = nullptr;  // column specification
    const char* parmstxt = nullptr; // parameter file name, or null
    const char* besttxt = nullptr;  // best-parameters file name (owned by the options)
    bool computeParms = false;      // the chosen function computes parameters
};

// The digit value of the first character, or -1 for absent text or any other
// first character.
int32_t cutoffFromText(const char* text);

// Settles the run-wide settings and the competition function from parsed
// options and prints them when verbose. False when the run must end; then
// exitCode holds the process exit code and the message has been given.
bool settleRun(options& opts, runSettings& settings, int& exitCode);

}  // namespace brantle
