#include "ending_signal_notifier.h"

#include "app/guard/handler_guard.h"

namespace app {

EndingSignalNotifier::EndingSignalNotifier(platform::EndingSignals& taken)
    : taken_(taken),
      notifier_(new QSocketNotifier(taken.Descriptor(), QSocketNotifier::Read, this)) {
    connect(notifier_, &QSocketNotifier::activated, this,
            Guarded(this, &EndingSignalNotifier::Read));
}

void EndingSignalNotifier::Read() {
    // Told once: the events processed while the program ends must not take the next signal
    // (the front's end sends SIGTERM) and end it by that one instead.
    if (const int signal = taken_.Take()) {
        notifier_->setEnabled(false);
        emit arrived(signal);
    }
}

} // namespace app
