#pragma once
#include <signal.h>

namespace brantle {

// Blocks, in the calling thread, every signal that arrives from outside
// (all but those a faulting instruction raises) for as long as it lives.
// Threads started meanwhile inherit the mask: the library's worker threads
// then never run a program's signal handler, which stays with the thread
// that can hold signals back around its own critical steps (creating a
// temporary file and noting it for removal).
class externalSignalsBlocked {
public:
    externalSignalsBlocked();
    ~externalSignalsBlocked();
    externalSignalsBlocked(const externalSignalsBlocked&) = delete;
    externalSignalsBlocked& operator=(const externalSignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

}  // namespace brantle
