#pragma once

namespace brantle {

// The programs brantle-lemmatise and rulemeld; each returns its exit status.
int lemmatiseMain(int argc, char** argv);
int rulemeldMain(int argc, char** argv);

}  // namespace brantle
