#include <brantle/version.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "cleanupOnSignal.h"
#include "run/entry.h"

int main(int argc, char** argv) {
    // The trainer's own options have no long forms; the version is answered here.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("brantle " BRANTLE_VERSION "\n", stdout);
        return 0;
    }
    try {
        return brantle::runProgram(argc, argv, brantle::cleanUpOnSignal());
    } catch (const std::bad_alloc&) {
        // Unwinding has removed the temporary files and the lock.
        std::fputs("out of memory\n", stderr);
        return -1;
    }
}
