#include "front_process.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

// A handler can reach nothing but a static; lock-free atomics are safe to touch there.
std::atomic<int> frontEnd{-1}; // the child's end of the pipe to the front
std::atomic<pid_t> child{-1};  // the front's child
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);

constexpr int kPassed[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void PassOn(int signal, siginfo_t* info, void*) {
    // The terminal's signals (SI_KERNEL) reach the child as they reach the front.
    if (info->si_code <= 0)
        ::kill(child.load(), signal);
}

[[noreturn]] void EndAs(int signal, int status) {
    if (signal > 0) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    ::_exit(status);
}

[[noreturn]] void Front(int fromChild) {
    struct sigaction action {};
    action.sa_sigaction = PassOn;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : kPassed)
        sigaction(signal, &action, nullptr);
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

void StayInFront() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    const pid_t front = ::getpid();
    const pid_t made = ::fork();
    if (made < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    if (made > 0) {
        ::close(ends[1]);
        child = made;
        Front(ends[0]);
    }
    ::close(ends[0]);
    frontEnd = ends[1];
    // A front that is itself killed takes the child with it, once the kernel lets it go.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != front)
        ::_exit(EXIT_FAILURE);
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
    [[maybe_unused]] const ssize_t written = ::write(end, word, sizeof word);
}

} // namespace platform
