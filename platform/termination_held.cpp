#include "termination_held.h"

#include <initializer_list>
#include <pthread.h>

namespace platform {

TerminationHeld::TerminationHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

TerminationHeld::~TerminationHeld() {
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace platform
