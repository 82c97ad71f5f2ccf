#include "ending_signals.h"

#include "platform/error.h"
#include "platform/front_process.h"

#include <QApplication>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A handler can reach nothing but a static; a lock-free atomic is safe to touch there.
std::atomic<int> writeEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void Tell(int signal) {
    const int error = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe has word of a signal already, which is all that counts.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd.load(), &number, 1);
    errno = error;
}

} // namespace

EndingSignals::EndingSignals() {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw platform::Error(std::string("Could not take signals: ") + std::strerror(errno));
    writeEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndingSignals::Read);
    struct sigaction action {};
    action.sa_handler = Tell;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kTaken); ++i)
        sigaction(kTaken[i], &action, &previous_[i]);
}

EndingSignals::~EndingSignals() {
    for (std::size_t i = 0; i < std::size(kTaken); ++i)
        sigaction(kTaken[i], &previous_[i], nullptr);
    writeEnd = -1;
    delete notifier_;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void EndingSignals::Read() {
    unsigned char number = 0;
    while (::read(pipe_[0], &number, 1) == 1)
        emit arrived(number);
}

void EndProcessNow(int signal, int status) {
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    // The hiding is sent to the display as the event loop would send it.
    QCoreApplication::processEvents();
    platform::LetFrontGo(signal, status);
    if (signal != 0) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    ::_exit(status);
}
