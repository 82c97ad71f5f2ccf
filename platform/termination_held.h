#pragma once

#include <csignal>

namespace platform {

// Holds back the signals by which a terminal or a supervisor ends a process (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT) while it lives, so that two calls that belong together are not cut apart;
// what arrives meanwhile is delivered when it ends.
class TerminationHeld {
public:
    TerminationHeld();
    TerminationHeld(const TerminationHeld&) = delete;
    TerminationHeld& operator=(const TerminationHeld&) = delete;
    ~TerminationHeld();

private:
    sigset_t previous_{};
};

} // namespace platform
