#include "run/entry.h"

int main(int argc, char** argv) { return brantle::runProgram(argc, argv); }
