#pragma once
#include "brantle/error.h"

namespace brantle {

// The status with which each program ends after a failure of a kind, as
// their help texts and the README give them. The trainer's -1 is 255 to the
// shell.

// brantle: -1 for every kind; its entry ends with 2 itself where an option
// names something that cannot be used (a weights file that cannot be read or
// holds no weights, a folder that another run holds).
int trainerExitStatus(errorKind kind);

// brantle-train: 1 for a usage error, 2 for any other failure.
int trainCommandExitStatus(errorKind kind);

// brantle-lemmatise: 1 for a usage error (a language without a model), 2 for
// any other failure.
int lemmatiserExitStatus(errorKind kind);

// brantle-pairs: 1 for a usage error, 2 for a file that cannot be read or
// holds a malformed line.
int pairsExitStatus(errorKind kind);

}  // namespace brantle
