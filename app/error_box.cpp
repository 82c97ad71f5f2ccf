#include "error_box.h"

#include "platform/files/message_text.h"

#include <QFileInfo>

namespace app {

QString ErrorBoxCaption(const QString& programFilePath) {
    const QString name = QFileInfo(programFilePath).fileName();
    const QString title = name.left(name.indexOf('.'));
    return title.left(1) + title.mid(1).toLower();
}

QString ErrorBoxText(const QString& message) {
    // The rule decides; the message itself keeps its characters exactly as they are.
    const std::string text = message.toStdString();
    return platform::MessageWithPeriod(text).size() > text.size() ? message + '.' : message;
}

} // namespace app
