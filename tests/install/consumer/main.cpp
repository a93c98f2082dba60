#include <brantle/error.h>
#include <brantle/textMode.h>
#include <brantle/version.h>

#include <cstdio>

// A program of another project, built against brantle: the version it was
// built with, and a library error caught with its message and exit status.
int main() {
    std::printf("brantle %s (major %d, minor %d)\n", BRANTLE_VERSION, BRANTLE_VERSION_MAJOR,
                BRANTLE_VERSION_MINOR);
    try {
        throw brantle::error("no rule file\n", 2);
    } catch (const brantle::error& e) {
        std::printf("caught: %s", e.what());
        std::printf("exit status %d\n", e.exitStatus());
    }
    return 0;
}
