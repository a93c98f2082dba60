#pragma once
#include <cstdint>

#include "base/settings.h"
#include "tree/competition/competition.h"

namespace brantle {

struct options;
class temporaryFileRegistry;

// The program: options, run settings, competition function, mode. The
// registry (given by the program's main) hears of every temporary file and
// of the folder's lock file, to remove them when a signal ends the program.
int runProgram(int argc, char** argv, temporaryFileRegistry* temporaries = nullptr);

// What the entry settles from the options for the chosen mode.
struct settledRun {
    runSettings settings;           // verbose, suffix-only, language code, streams
    competition comp;               // the chosen competition function ("koud" until one is chosen)
    int32_t cutoff = -1;            // -1, or 0 to 9
    const char* columns = nullptr;  // the columns option (-n)
    const char* parametersPath = nullptr; // parameter file name, or null
    const char* bestWeightsPath = nullptr;  // best-parameters file name (owned by the options)
    bool searchParameters = false;      // the chosen function computes parameters
};

// The digit value of the first character, or -1 for absent text or any other
// first character.
int32_t cutoffFromText(const char* text);

// Settles the run from parsed options and prints it when verbose. False when
// the run must end; then exitCode holds the process exit code and the message
// has been given (a competition function without weights for the language
// throws an error of kind usage instead).
bool settleRun(options& opts, settledRun& run, int& exitCode);

}  // namespace brantle
