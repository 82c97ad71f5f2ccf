#include "translated_text.h"

#include "platform/files/error.h"

#include <QCoreApplication>

namespace translations {

QString Translated(const platform::Text& text) {
    return QString::fromStdString(text.In([](const platform::Pattern& pattern) {
        return QCoreApplication::translate(pattern.context, pattern.source).toStdString();
    }));
}

QString UserMessage(const std::exception& error) {
    if (const auto* ours = dynamic_cast<const platform::Error*>(&error))
        return Translated(ours->Message());
    return QString::fromLocal8Bit(error.what());
}

} // namespace translations
