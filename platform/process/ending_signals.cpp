#include "ending_signals.h"

#include "front_process.h"
#include "platform/files/error.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace platform {

EndingSignals::EndingSignals() {
    sigemptyset(&taken_);
    for (const int signal : kTaken) {
        struct sigaction action {};
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN)
            sigaddset(&taken_, signal);
    }
    // Blocked before the action changes, so that none comes between.
    pthread_sigmask(SIG_BLOCK, &taken_, &previousMask_);
    descriptor_ = ::signalfd(-1, &taken_, SFD_CLOEXEC | SFD_NONBLOCK);
    if (descriptor_ < 0) {
        const int error = errno;
        pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
        throw Error(
            Text(TDS_TEXT("platform", "Could not take signals: %1"), {std::strerror(error)}));
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (std::size_t i = 0; i < std::size(kTaken); ++i)
        if (sigismember(&taken_, kTaken[i]))
            changed_[i] = sigaction(kTaken[i], &standard, &previous_[i]) == 0;
}

EndingSignals::~EndingSignals() {
    ::close(descriptor_);
    for (std::size_t i = 0; i < std::size(kTaken); ++i)
        if (changed_[i])
            sigaction(kTaken[i], &previous_[i], nullptr);
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

int EndingSignals::Take() {
    signalfd_siginfo info{};
    for (;;) {
        const ssize_t got = ::read(descriptor_, &info, sizeof info);
        if (got == static_cast<ssize_t>(sizeof info))
            return static_cast<int>(info.ssi_signo);
        if (got < 0 && errno == EINTR)
            continue;
        return 0;
    }
}

void EndProcessAs(int signal) {
    // A pipe that a script reads the report from ends with the front, not with the last thread.
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing >= 0)
        for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            ::dup2(nothing, stream);
    LetFrontGo(signal, 128 + signal);
    ::prctl(PR_SET_DUMPABLE, 0);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // Held: the hold sends it again as it ends, to the one thread that no longer blocks it.
    for (;;)
        ::pause();
}

} // namespace platform
