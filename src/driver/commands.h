#pragma once
#include <string>

namespace brantle {

// Copies a file byte for byte; false when it cannot be read or written.
bool copyFile(const std::string& from, const std::string& to);

// Runs the rule combiner with three separate file arguments (no shell); false
// when it cannot be started or ends with a non-zero status.
bool runRulemeld(const std::string& first, const std::string& second, const std::string& output);

// Where the rule combiner is started from: beside the running executable when
// it is there, else the bare name (searched on PATH).
std::string rulemeldProgram();

}  // namespace brantle
