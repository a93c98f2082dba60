#pragma once

namespace brantle {

// The program brantle-pairs; returns its exit status.
int pairsMain(int argc, char** argv);

}  // namespace brantle
