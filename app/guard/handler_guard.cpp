#include "handler_guard.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <exception>
#include <new>

void ShowInErrorBox(const QString& message) noexcept {
    // Without an application object that shows it, the error would be lost without a word;
    // the process ends as it would for an exception nobody catches.
    if (!QMetaObject::invokeMethod(QCoreApplication::instance(), "ShowError", Qt::DirectConnection,
                                   Q_ARG(QString, message)))
        std::terminate();
}

void ShowCurrentException() noexcept {
    QString message;
    try {
        throw;
    } catch (const std::bad_alloc&) {
        message = QStringLiteral("Out of memory.");
    } catch (const std::exception& error) {
        message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    ShowInErrorBox(message);
}
