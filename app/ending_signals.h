#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <csignal>
#include <iterator>

// Takes the signals by which a terminal, a desktop session or a supervisor ends the program
// (SIGINT, SIGTERM, SIGHUP) for as long as it lives, and tells of each on the window's thread:
// the handler only writes the signal's number into a pipe, which a socket notifier reads.
// The window's thread never waits for the volume under test, so it always hears of one.
class EndingSignals : public QObject {
    Q_OBJECT

public:
    EndingSignals();
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;
    ~EndingSignals() override;

signals:
    void arrived(int signal);

private:
    void Read();

    static constexpr int kTaken[] = {SIGINT, SIGTERM, SIGHUP};
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[std::size(kTaken)]{};
};

// Ends the process at once, as signal would (or with status, when signal is 0), without
// waiting for any thread of it: one held in the kernel by a volume that does not answer keeps
// the process until the volume lets it go, and then the kernel ends it. Every window is
// hidden first and the display told, since the connection to it goes only with the process.
[[noreturn]] void EndProcessNow(int signal, int status);
