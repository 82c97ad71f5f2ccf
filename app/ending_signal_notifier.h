#pragma once

#include "platform/process/ending_signals.h"

#include <QObject>
#include <QSocketNotifier>

namespace app {

// Tells on the window's thread of the first signal that taken takes (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, by which a terminal, a desktop session or a supervisor ends the program): a socket
// notifier reads it from its descriptor. The window's thread never waits for the volume under
// test, so it always hears of one.
class EndingSignalNotifier : public QObject {
    Q_OBJECT

public:
    explicit EndingSignalNotifier(platform::EndingSignals& taken);

signals:
    void arrived(int signal);

private:
    void Read();

    platform::EndingSignals& taken_;
    QSocketNotifier* notifier_;
};

} // namespace app
