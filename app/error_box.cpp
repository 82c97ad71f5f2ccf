#include "error_box.h"

#include <QFileInfo>

QString ErrorBoxCaption(const QString& programFilePath) {
    const QString name = QFileInfo(programFilePath).fileName();
    const QString title = name.left(name.indexOf('.'));
    return title.left(1) + title.mid(1).toLower();
}

QString ErrorBoxText(const QString& message) {
    return !message.isEmpty() && message.back() > QChar('.') ? message + '.' : message;
}
