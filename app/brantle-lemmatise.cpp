/*
 * Hands the arguments to lemmatiseMain and turns memory exhaustion into a message and status 2.
 */
#include <cstdio>
#include <new>

#include "lemmatise/commandLine.h"

int main(int argc, char** argv) {
    try {
        return brantle::lemmatiseMain(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("brantle-lemmatise: out of memory\n", stderr);
        return 2;
    }
}
