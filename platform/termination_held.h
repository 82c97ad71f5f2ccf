#pragma once

#include <csignal>
#include <iterator>

namespace platform {

// Holds back the signals by which a terminal or a supervisor ends a process (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT) while it lives, so that two calls that belong together are not cut apart.
// A handler for the whole process notes them, whichever thread they reach (a mask would hold
// only the threads it is set in, and the kernel may hand a signal to any other: Qt's own
// threads block nothing); when it ends, the handlers before it are back and each signal noted
// is sent again, to take the effect it would have had. One lives at a time.
class TerminationHeld {
public:
    TerminationHeld();
    TerminationHeld(const TerminationHeld&) = delete;
    TerminationHeld& operator=(const TerminationHeld&) = delete;
    ~TerminationHeld();

private:
    static constexpr int kHeld[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    struct sigaction previous_[std::size(kHeld)]{};
};

} // namespace platform
