#pragma once

#include <csignal>
#include <iterator>

namespace platform {

// Takes SIGINT, SIGTERM, SIGHUP and SIGQUIT, by which a terminal, a desktop session or a
// supervisor ends a program, for as long as it lives: blocked in the thread that makes it, and so
// in every thread made after it (make it before any other thread), and read from a descriptor. No
// handler is needed, so none can fail to run in a thread that waits in the kernel for a volume
// that does not answer, and the action of each stays the default one: EndProcessAs ends the
// process through it, which a TerminationHeld holds back like any other ending. One the
// process was started with ignored (nohup, a script's background job) stays ignored.
class EndingSignals {
public:
    EndingSignals();
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;
    ~EndingSignals();

    // Readable while a signal waits to be taken.
    int Descriptor() const { return descriptor_; }
    // The next signal that came, 0 when none waits.
    int Take();

private:
    static constexpr int kTaken[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    sigset_t taken_{};
    sigset_t previousMask_{};
    struct sigaction previous_[std::size(kTaken)]{};
    bool changed_[std::size(kTaken)]{};
    int descriptor_ = -1;
};

// Ends the process now as signal, one an EndingSignals takes, ends it: lets go of the standard
// streams and of the front process (whoever waits on either sees the end at once) and takes
// the signal's default action, without a core (SIGQUIT's: the end is asked for, nothing
// faulted), and without waiting for any other thread of the process. While a
// TerminationHeld lives, the end comes as soon as it ends. The kernel then ends a thread held
// by a volume that does not answer once the volume lets it go.
[[noreturn]] void EndProcessAs(int signal);

} // namespace platform
