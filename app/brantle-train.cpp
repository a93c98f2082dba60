/*
 * Calls cleanUpOnSignal while building trainMain's arguments, so the signal handlers are installed
 * before training begins.
 */
#include <cstdio>
#include <new>

#include "cleanupOnSignal.h"
#include "run/trainCommand.h"

int main(int argc, char** argv) {
    try {
        return brantle::trainMain(argc, argv, brantle::cleanUpOnSignal());
    } catch (const std::bad_alloc&) {
        std::fputs("brantle-train: out of memory\n", stderr);
        return 2;
    }
}
