#include <brantle/version.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "run/lemmatiseCommand.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("rulemeld " BRANTLE_VERSION "\n", stdout);
        return 0;
    }
    try {
        return brantle::rulemeldMain(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("rulemeld: out of memory\n", stderr);
        return 2;
    }
}
