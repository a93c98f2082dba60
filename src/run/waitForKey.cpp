#include "run/waitForKey.h"

#include <cstdio>

namespace brantle {

void waitForCharacter() {
    std::fflush(stdout);
    std::fflush(stderr);
    (void)std::getchar();
}

}  // namespace brantle
