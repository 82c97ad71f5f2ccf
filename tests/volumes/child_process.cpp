/*
 * Starts external programs through one spawning helper and follows them to their end. One path
 * reads a program's whole output through a pipe and then reaps it; the other sends the output to a
 * log file and keeps the pid, so that the program can be polled, waited for and stopped. On that
 * second path pid_ is the shared state: -1 means there is no child left to wait for or signal.
 */
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Spawns arguments in a new session with stdin from stdinFd (or /dev/null) and stdout and
// stderr to outputFd; returns its pid.
pid_t Spawn(const std::vector<std::string>& arguments, int stdinFd, int outputFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Both streams share one file offset, so in a log neither overwrites the other. The copies
    // that dup2 makes stay open across exec, although outputFd itself is opened close-on-exec.
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The parent may ignore SIGPIPE or SIGXFSZ (the tool does); the programs get the defaults.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    return pid;
}

std::string FirstLine(const std::string& text) {
    const std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? "no message" : line;
}

} // namespace

std::string RunProgram(const std::vector<std::string>& arguments) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe for " + arguments[0]);
    pid_t pid;
    try {
        pid = Spawn(arguments, -1, ends[1]);
    } catch (...) {
        ::close(ends[0]);
        ::close(ends[1]);
        throw;
    }
    ::close(ends[1]);
    // With the parent's write end closed, read returns 0 once the last copy on the child's side is
    // gone. Draining the pipe before waitpid keeps a program with much output from blocking on a
    // full pipe while the parent waits for it.
    std::string output;
    char chunk[4096];
    for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) != 0;) {
        if (n > 0)
            output.append(chunk, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    }
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal counts as failed too, since WIFEXITED is false then.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(arguments[0] + " failed: " + FirstLine(output));
    return output;
}

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& arguments,
                                     const std::string& logFile, int stdinFd)
    : logFile_(logFile) {
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (log < 0)
        throw std::runtime_error("cannot create " + logFile);
    try {
        pid_ = Spawn(arguments, stdinFd, log);
    } catch (...) {
        ::close(log);
        throw;
    }
    ::close(log);
}

BackgroundProgram::~BackgroundProgram() {
    Stop();
}

bool BackgroundProgram::Running() {
    if (pid_ < 0)
        return false;
    if (::waitpid(pid_, nullptr, WNOHANG) == 0)
        return true;
    // The child is reaped by now, so its number is dropped: the system may give it to another
    // process.
    pid_ = -1;
    return false;
}

bool BackgroundProgram::WaitForExit(std::chrono::milliseconds timeout) {
    return WaitFor([this] { return !Running(); }, [] { return true; }, timeout);
}

void BackgroundProgram::Stop() {
    // Running() also reaps a child that has already ended, so the signals below go only to a pid
    // still held.
    if (!Running())
        return;
    ::kill(pid_, SIGTERM);
    if (WaitForExit(std::chrono::seconds(5)))
        return;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

std::string BackgroundProgram::FirstLogLine() const {
    std::ifstream log(logFile_);
    std::string line;
    std::getline(log, line);
    return line.empty() ? "no message" : line;
}
