#include "termination_held.h"

#include <atomic>
#include <cerrno>

#include <unistd.h>

namespace platform {
namespace {

// A handler can reach nothing but a static; a lock-free atomic is safe to touch there.
std::atomic<unsigned> noted{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

extern "C" void Note(int signal) {
    noted.fetch_or(1u << signal);
}

} // namespace

TerminationHeld::TerminationHeld() {
    noted = 0;
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    // The create or the removal that a signal interrupts goes on instead of failing.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kHeld); ++i)
        sigaction(kHeld[i], &action, &previous_[i]);
}

TerminationHeld::~TerminationHeld() {
    const int error = errno;
    for (std::size_t i = 0; i < std::size(kHeld); ++i)
        sigaction(kHeld[i], &previous_[i], nullptr);
    const unsigned arrived = noted.exchange(0);
    for (const int signal : kHeld)
        if (arrived & (1u << signal))
            ::kill(::getpid(), signal);
    errno = error;
}

} // namespace platform
