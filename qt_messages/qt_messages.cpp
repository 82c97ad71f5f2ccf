#include "qt_messages.h"

#include "platform/process/thread_safety.h"

#include <QString>
#include <QtGlobal>

#include <deque>
#include <string>

#include <unistd.h>

namespace qt_messages {
namespace {

// Qt calls the handler from any thread, and takes nothing but a function.
struct Held {
    platform::Mutex mutex;
    std::deque<std::string> lines GUARDED_BY(mutex);
    std::string program; // set once, before the handler
};

Held& HeldMessages() {
    static Held held;
    return held;
}

// Enough for the warnings that lead to a fatal one, such as a platform plugin's.
constexpr std::size_t kKept = 16;

void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    Held& held = HeldMessages();
    const platform::MutexLock lock(held.mutex);
    const std::string line = qFormatLogMessage(type, context, message).toStdString() + "\n";
    if (type != QtFatalMsg) {
        held.lines.push_back(line);
        if (held.lines.size() > kKept)
            held.lines.pop_front();
        return;
    }
    std::string text;
    for (const std::string& before : held.lines)
        text += before;
    text += held.program + ": " + line;
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

} // namespace

void SilenceQtMessages(const char* program) {
    HeldMessages().program = program;
    qInstallMessageHandler(Handle);
}

} // namespace qt_messages
