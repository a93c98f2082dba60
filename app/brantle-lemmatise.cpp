#include "lemmatise/commandLine.h"

int main(int argc, char** argv) { return brantle::lemmatiseMain(argc, argv); }
