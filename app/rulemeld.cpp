#include <cstdio>
#include <new>

#include "run/rulemeldCommand.h"

int main(int argc, char** argv) {
    try {
        return brantle::rulemeldMain(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("rulemeld: out of memory\n", stderr);
        return 2;
    }
}
