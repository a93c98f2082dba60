#include "run/exitStatus.h"

namespace brantle {

namespace {

// The programs with GNU-style options: 1 for a usage error, 2 for the rest.
int usageOrFailure(errorKind kind) { return kind == errorKind::usage ? 1 : 2; }

}  // namespace

int trainerExitStatus(errorKind) { return -1; }

int trainCommandExitStatus(errorKind kind) { return usageOrFailure(kind); }

int lemmatiserExitStatus(errorKind kind) { return usageOrFailure(kind); }

int pairsExitStatus(errorKind kind) { return usageOrFailure(kind); }

}  // namespace brantle
