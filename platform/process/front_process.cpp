#include "front_process.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

// A handler can reach nothing but a static; lock-free atomics are safe to touch there.
std::atomic<int> frontEnd{-1}; // the child's end of the socket to the front
std::atomic<pid_t> child{-1};  // the front's child
std::atomic<bool> interruptCancels{false};
std::atomic<bool> interrupted{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

constexpr int kPassed[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

sigset_t Passed() {
    sigset_t passed;
    sigemptyset(&passed);
    for (const int signal : kPassed)
        sigaddset(&passed, signal);
    return passed;
}

bool Ignored(int signal) {
    struct sigaction action {};
    return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

[[noreturn]] void EndAs(int signal, int status) {
    if (signal > 0) {
        // Asked for, or the child's: the front itself did not fault, so it leaves no core.
        ::prctl(PR_SET_DUMPABLE, 0);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        sigaction(signal, &standard, nullptr);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::raise(signal);
    }
    ::_exit(status);
}

extern "C" void PassOn(int signal, siginfo_t* info, void*) {
    // The terminal's signals (SI_KERNEL) reach the child as they reach the front.
    if (info->si_code <= 0)
        ::kill(child.load(), signal);
    // The child goes on after a first interrupt that only cancels, and so does the front.
    if (signal == SIGINT && interruptCancels.load() && !interrupted.exchange(true))
        return;
    // No waiting for the child, which may be stopped or held by a volume: it ends by the
    // signal once it can.
    EndAs(signal, 128 + signal);
}

[[noreturn]] void Front(int fromChild, const sigset_t& before) {
    struct sigaction action {};
    action.sa_sigaction = PassOn;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    action.sa_mask = Passed();
    for (const int signal : kPassed)
        if (!Ignored(signal))
            sigaction(signal, &action, nullptr);
    // One that came since the fork is passed on now.
    sigprocmask(SIG_SETMASK, &before, nullptr);
    unsigned char word[2] = {};
    ssize_t got = 0;
    for (;;) {
        const ssize_t read = ::read(fromChild, word + got, sizeof word - got);
        if (read > 0 && (got += read) < static_cast<ssize_t>(sizeof word))
            continue;
        if (read < 0 && errno == EINTR)
            continue;
        break;
    }
    if (got == sizeof word)
        EndAs(word[0], word[1]);
    // The child ended without a word: as it ended.
    int status = 0;
    while (::waitpid(child.load(), &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        EndAs(WTERMSIG(status), 128 + WTERMSIG(status));
    EndAs(0, WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_FAILURE);
}

} // namespace

void StayInFront(FirstInterrupt firstInterrupt) {
    // A socket, not a pipe: the child's word to a front that has already ended raises no
    // SIGPIPE (MSG_NOSIGNAL), which would end the child before the signal it was passed.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    interruptCancels = firstInterrupt == FirstInterrupt::Cancels;
    // Held across the fork: one that comes before the front's handlers are in place is
    // passed on all the same.
    const sigset_t passed = Passed();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &passed, &before);
    const pid_t front = ::getpid();
    const pid_t made = ::fork();
    if (made < 0) {
        sigprocmask(SIG_SETMASK, &before, nullptr);
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    if (made > 0) {
        ::close(ends[1]);
        child = made;
        Front(ends[0], before);
    }
    ::close(ends[0]);
    frontEnd = ends[1];
    // The front's end takes this process with it, once the kernel lets it go: by SIGTERM,
    // which the program takes as it takes the signal the front passed on, so that it ends
    // as it would have (its report, its test file), or by SIGKILL where SIGTERM is ignored.
    ::prctl(PR_SET_PDEATHSIG, Ignored(SIGTERM) ? SIGKILL : SIGTERM);
    if (::getppid() != front)
        ::_exit(EXIT_FAILURE);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void LetFrontGo(int signal, int status) {
    const int end = frontEnd.exchange(-1);
    if (end < 0)
        return;
    // The front's end must not kill this process: it may hold back its own end until a
    // file's name is gone.
    ::prctl(PR_SET_PDEATHSIG, 0);
    const unsigned char word[2] = {static_cast<unsigned char>(signal),
                                   static_cast<unsigned char>(status)};
    [[maybe_unused]] const ssize_t sent = ::send(end, word, sizeof word, MSG_NOSIGNAL);
}

} // namespace platform
