#pragma once

namespace brantle {

// The program: options, run-wide settings, competition function, mode.
int runProgram(int argc, char** argv);

}  // namespace brantle
