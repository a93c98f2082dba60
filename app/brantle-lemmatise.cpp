#include <cstdio>
#include <new>

#include "brantle/error.h"

#include "run/exitStatus.h"
#include "run/lemmatiseCommand.h"

int main(int argc, char** argv) {
    try {
        return brantle::lemmatiseMain(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("brantle-lemmatise: out of memory\n", stderr);
        return 2;
    } catch (const brantle::error& e) {  // a thread that would not start, a line too long
        std::fprintf(stderr, "brantle-lemmatise: %s", e.what());
        return brantle::lemmatiserExitStatus(e.kind());
    }
}
