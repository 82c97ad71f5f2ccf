#include "ending_signals.h"

#include "app/guard/handler_guard.h"
#include "platform/process/front_process.h"

#include <QApplication>
#include <QWidget>

#include <unistd.h>

EndingSignalNotifier::EndingSignalNotifier(platform::EndingSignals& taken)
    : taken_(taken),
      notifier_(new QSocketNotifier(taken.Descriptor(), QSocketNotifier::Read, this)) {
    connect(notifier_, &QSocketNotifier::activated, this,
            app::Guarded(this, &EndingSignalNotifier::Read));
}

void EndingSignalNotifier::Read() {
    // Told once: the events processed while the program ends must not take the next signal
    // (the front's end sends SIGTERM) and end it by that one instead.
    if (const int signal = taken_.Take()) {
        notifier_->setEnabled(false);
        emit arrived(signal);
    }
}

void EndProcessNow(int signal, int status) {
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    // The hiding is sent to the display as the event loop would send it.
    QCoreApplication::processEvents();
    if (signal != 0)
        platform::EndProcessAs(signal);
    // Reached with signal 0; _exit then runs no destructors or exit handlers.
    platform::LetFrontGo(0, status);
    ::_exit(status);
}
