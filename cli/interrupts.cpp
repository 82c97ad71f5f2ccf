#include "interrupts.h"

#include "platform/error.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include <unistd.h>

namespace cli {
namespace {

// A signal handler can reach nothing but a static; a lock-free atomic is safe to touch there.
std::atomic<int> interrupts{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSecondInterruptStatus = 130;

extern "C" void OnInterrupt(int) {
    if (interrupts.fetch_add(1) > 0)
        _exit(kSecondInterruptStatus);
}

// An interrupt that the process was started with ignored (a background job of a script) stays
// ignored, as the shell meant.
struct sigaction Take(int signal) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
        return previous;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    // A transfer that a signal interrupts goes on instead of failing.
    action.sa_flags = SA_RESTART;
    if (sigaction(signal, &action, &previous) != 0)
        throw platform::Error(std::string("Could not take interrupts: ") + std::strerror(errno));
    return previous;
}

} // namespace

InterruptWatch::InterruptWatch() {
    interrupts = 0;
    previousInterrupt_ = Take(SIGINT);
    previousTerminate_ = Take(SIGTERM);
}

InterruptWatch::~InterruptWatch() {
    sigaction(SIGTERM, &previousTerminate_, nullptr);
    sigaction(SIGINT, &previousInterrupt_, nullptr);
}

bool InterruptWatch::Interrupted() const {
    return interrupts.load() > 0;
}

void InterruptPump::ProcessPendingEvents() {
    if (taken_ || !watch_.Interrupted())
        return;
    taken_ = true;
    if (cancelled_)
        *cancelled_ = true;
}

} // namespace cli
