#pragma once

#include <csignal>

namespace platform {

// Holds back, while it lives, every signal that would end the process and that can be held,
// so that two calls that belong together are not cut apart: those a terminal or a supervisor
// sends, timers, a broken pipe, a CPU limit, the user and real-time signals. A handler for
// the whole process notes them, whichever thread they reach (a mask would hold only the
// threads it is set in, and the kernel may hand a signal to any other: Qt's own threads block
// nothing). When it ends, the handlers before it are back and each signal noted is sent
// again, once, to take the effect it would have had. One lives at a time.
class TerminationHeld {
public:
    TerminationHeld();
    TerminationHeld(const TerminationHeld&) = delete;
    TerminationHeld& operator=(const TerminationHeld&) = delete;
    ~TerminationHeld();

private:
    struct sigaction previous_[NSIG] {};
    bool taken_[NSIG]{};
};

} // namespace platform
