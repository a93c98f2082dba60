#include "base/signalMask.h"

#include <pthread.h>

#include <initializer_list>

namespace brantle {

externalSignalsBlocked::externalSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    // Blocking these while a fault raises one is undefined.
    for (int synchronous : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&all, synchronous);
    pthread_sigmask(SIG_BLOCK, &all, &previous_);
}

externalSignalsBlocked::~externalSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace brantle
