#include "text/pairsMain.h"

int main(int argc, char** argv) { return brantle::pairsMain(argc, argv); }
