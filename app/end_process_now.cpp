#include "end_process_now.h"

#include "platform/process/ending_signals.h"
#include "platform/process/front_process.h"

#include <QApplication>
#include <QWidget>

#include <unistd.h>

namespace app {

void EndProcessNow(int signal, int status) {
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    // The hiding is sent to the display as the event loop would send it.
    QCoreApplication::processEvents();
    if (signal != 0)
        platform::EndProcessAs(signal);
    platform::LetFrontGo(0, status);
    ::_exit(status);
}

} // namespace app
