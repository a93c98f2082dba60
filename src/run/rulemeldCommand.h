#pragma once

namespace brantle {

// The program rulemeld; returns its exit status.
int rulemeldMain(int argc, char** argv);

}  // namespace brantle
