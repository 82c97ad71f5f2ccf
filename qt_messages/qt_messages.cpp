#include "qt_messages.h"

#include <QString>
#include <QtGlobal>

#include <string>

#include <unistd.h>

namespace {

// The handler can be given nothing but a function: Qt calls it from any thread.
const char* programName = "";

void Handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg)
        return;
    const std::string line = std::string(programName) + ": " + message.toStdString() + "\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

} // namespace

void SilenceQtMessages(const char* program) {
    programName = program;
    qInstallMessageHandler(Handle);
}
