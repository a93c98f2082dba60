#pragma once

namespace brantle {

// The program brantle-train; returns its exit status.
int trainMain(int argc, char** argv);

}  // namespace brantle
