#include "run/waitForKey.h"

#include <unistd.h>

#include <cstdio>

namespace brantle {

void waitForCharacter() {
    std::fflush(stdout);
    std::fflush(stderr);
    // Only someone at a terminal can press a key; input from a file or a
    // pipe is not for this.
    if (!isatty(0)) return;
    (void)std::getchar();
}

}  // namespace brantle
