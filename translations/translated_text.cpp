/*
 * Turns texts and exceptions into what the user reads; the QString functions decode the result of
 * the byte ones, so both share one lookup.
 */
#include "translated_text.h"

#include "platform/files/error.h"

#include <QCoreApplication>

namespace translations {

std::string TranslatedBytes(const platform::Text& text) {
    return text.In([](const platform::Pattern& pattern) {
        // With no translation found, translate returns the source text itself.
        return QCoreApplication::translate(pattern.context, pattern.source).toStdString();
    });
}

QString Translated(const platform::Text& text) {
    return QString::fromLocal8Bit(TranslatedBytes(text));
}

std::string UserMessageBytes(const std::exception& error) {
    // The pointer cast gives null for other exception types instead of throwing.
    if (const auto* ours = dynamic_cast<const platform::Error*>(&error))
        return TranslatedBytes(ours->Message());
    return error.what();
}

QString UserMessage(const std::exception& error) {
    return QString::fromLocal8Bit(UserMessageBytes(error));
}

} // namespace translations
