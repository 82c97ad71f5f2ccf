#include "shown_text.h"

#include "platform/files/error.h"

#include <QCoreApplication>

namespace cli {

// Not translations::Translated: its QString would take a name that is not UTF-8 apart.
std::string Shown(const platform::Text& text) {
    return text.In([](const platform::Pattern& pattern) {
        return QCoreApplication::translate(pattern.context, pattern.source).toStdString();
    });
}

std::string ShownMessage(const std::exception& error) {
    if (const auto* ours = dynamic_cast<const platform::Error*>(&error))
        return Shown(ours->Message());
    return error.what();
}

} // namespace cli
