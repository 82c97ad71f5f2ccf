#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Programs that a volume fixture runs. Each starts in a session of its own, so that a signal
// meant for the test's process group (a Ctrl-C, a test runner's kill) leaves them to be shut
// down in order.

// Runs a program to its end. Returns its output (stdout and stderr) on success; throws
// std::runtime_error naming the program and the first line it printed otherwise.
std::string RunProgram(const std::vector<std::string>& arguments);

// A program that runs beside the test until it is stopped, with its output in a log file.
class BackgroundProgram {
public:
    // Starts the program; throws std::runtime_error when it cannot be started. stdinFd, when
    // not negative, becomes its standard input (otherwise /dev/null).
    BackgroundProgram(const std::vector<std::string>& arguments, const std::string& logFile,
                      int stdinFd = -1);
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;
    // Stops it as Stop() does, if it still runs.
    ~BackgroundProgram();

    pid_t Pid() const { return pid_; }
    // False once the program has ended (and then it is reaped).
    bool Running();
    // Waits up to timeout for the program to end of itself; true when it has.
    bool WaitForExit(std::chrono::milliseconds timeout);
    // SIGTERM, and SIGKILL when it is still there after a while.
    void Stop();
    // The first line of its log, for an error message.
    std::string FirstLogLine() const;

private:
    pid_t pid_ = -1;
    std::string logFile_;
};

// Waits up to timeout for ready() to hold, checking every few milliseconds; false when it
// never did or when alive() stopped holding first.
template <typename Ready, typename Alive>
bool WaitFor(Ready ready, Alive alive, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (ready())
            return true;
        if (!alive() || std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
