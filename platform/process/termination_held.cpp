#include "termination_held.h"

#include <atomic>
#include <cerrno>
#include <cstdint>

#include <unistd.h>

namespace platform {
namespace {

// A handler can reach nothing but a static; a lock-free atomic is safe to touch there.
std::atomic<std::uint64_t> noted{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
static_assert(NSIG - 1 <= 64, "one bit a signal");

std::uint64_t Bit(int signal) {
    return std::uint64_t{1} << (signal - 1);
}

extern "C" void Note(int signal) {
    noted.fetch_or(Bit(signal));
}

// Every signal whose default action ends the process, but those that cannot be held. SIGKILL
// and SIGSTOP cannot be caught. SIGILL, SIGTRAP, SIGFPE, SIGSEGV, SIGBUS and SIGSYS come from
// a faulting instruction: a handler that returns runs it again, forever, and the kernel ends
// the process through a mask. SIGXFSZ is ignored from the first create on. An abort() still
// ends the process: it puts the default action back when a handler returns.
constexpr int kTerminating[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGABRT, SIGUSR1,
                                SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU,
                                SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};

} // namespace

TerminationHeld::TerminationHeld() {
    noted = 0;
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    // The create or the removal that a signal interrupts goes on instead of failing.
    action.sa_flags = SA_RESTART;
    const auto take = [&](int signal) {
        taken_[signal] = sigaction(signal, &action, &previous_[signal]) == 0;
    };
    for (const int signal : kTerminating)
        take(signal);
    // The C library keeps the first few real-time signals for itself; SIGRTMIN is past them.
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        take(signal);
}

TerminationHeld::~TerminationHeld() {
    const int error = errno;
    for (int signal = 1; signal < NSIG; ++signal)
        if (taken_[signal])
            sigaction(signal, &previous_[signal], nullptr);
    const std::uint64_t arrived = noted.exchange(0);
    for (int signal = 1; signal < NSIG; ++signal)
        if (taken_[signal] && (arrived & Bit(signal)))
            ::kill(::getpid(), signal);
    errno = error;
}

} // namespace platform
