#include <cstdio>
#include <new>

#include "run/pairsCommand.h"

int main(int argc, char** argv) {
    try {
        return brantle::pairsMain(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("brantle-pairs: out of memory\n", stderr);
        return 2;
    }
}
