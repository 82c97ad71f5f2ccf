#include "handler_guard.h"

#include "translations/translated_text.h"

#include <QCoreApplication>

#include <exception>
#include <new>

namespace app {

void ShowInErrorBox(const QString& message) noexcept {
    // Without an application object that shows it, the error would be lost without a word;
    // the process ends as it would for an exception nobody catches.
    auto* shower = dynamic_cast<ErrorShower*>(QCoreApplication::instance());
    if (!shower)
        std::terminate();
    shower->ShowError(message);
}

void ShowCurrentException() noexcept {
    QString message;
    try {
        throw;
    } catch (const std::bad_alloc&) {
        message = QCoreApplication::translate("app::HandlerGuard", "Out of memory.");
    } catch (const std::exception& error) {
        message = translations::UserMessage(error);
    } catch (...) {
        message = QCoreApplication::translate("app::HandlerGuard", "Unknown error");
    }
    ShowInErrorBox(message);
}

} // namespace app
