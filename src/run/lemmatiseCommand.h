#pragma once

namespace brantle {

// The program brantle-lemmatise; returns its exit status.
int lemmatiseMain(int argc, char** argv);

}  // namespace brantle
