#include "run/trainCommand.h"

int main(int argc, char** argv) { return brantle::trainMain(argc, argv); }
