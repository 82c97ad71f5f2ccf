// Sets up the slowing volume and keeps it until told to go, for running the window on it:
//   slowing_volume_serve [SIZE [FAST [RATE]]]
// (bytes, K, M or G in units of 1024; RATE per second; by default 128M 64M 4M). Needs root.
// Prints the volume's mount point on a line of its own once it is mounted, then waits until its
// standard input ends or SIGTERM, SIGINT or SIGHUP comes, and tears the volume down. Should it
// be killed outright, the volume's watcher tears it down all the same.
#include "slowing_volume.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace {

std::optional<std::int64_t> Size(const std::string& text) {
    std::size_t end = 0;
    std::int64_t value = 0;
    try {
        value = std::stoll(text, &end);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const std::string unit = text.substr(end);
    const int shift = unit.empty()  ? 0
                      : unit == "K" ? 10
                      : unit == "M" ? 20
                      : unit == "G" ? 30
                                    : -1;
    if (shift < 0 || value <= 0)
        return std::nullopt;
    return value << shift;
}

// Until standard input ends or a signal to end comes.
void WaitForTheEnd() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&ending, signal);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &ending, &before);
    const int signals = signalfd(-1, &ending, SFD_CLOEXEC);
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals, POLLIN, 0}};
    for (bool ended = signals < 0; !ended;) {
        if (::poll(fds, 2, -1) < 0)
            break;
        char chunk[256];
        ended = fds[1].revents != 0 ||
                (fds[0].revents != 0 && ::read(STDIN_FILENO, chunk, sizeof chunk) <= 0);
    }
    // The signal taken is consumed, so the programs the teardown runs start as usual.
    signalfd_siginfo taken{};
    if (signals >= 0 && fds[1].revents != 0)
        (void)!::read(signals, &taken, sizeof taken);
    if (signals >= 0)
        ::close(signals);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    const char* defaults[] = {"128M", "64M", "4M"};
    std::int64_t values[3] = {};
    if (argc > 4) {
        std::fprintf(stderr, "usage: %s [SIZE [FAST [RATE]]]\n", argv[0]);
        return 2;
    }
    for (int i = 0; i < 3; ++i) {
        const std::string text = i + 1 < argc ? argv[i + 1] : defaults[i];
        const std::optional<std::int64_t> value = Size(text);
        if (!value) {
            std::fprintf(stderr, "%s: not a size: %s\n", argv[0], text.c_str());
            return 2;
        }
        values[i] = *value;
    }
    if (const std::string missing = SlowingVolume::UnavailableReason(); !missing.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], missing.c_str());
        return 1;
    }
    try {
        const SlowingVolume volume(values[0], values[1], values[2]);
        std::printf("%s\n", volume.Directory().c_str());
        std::fflush(stdout);
        WaitForTheEnd();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
