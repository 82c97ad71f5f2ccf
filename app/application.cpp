#include "application.h"

#include "error_box.h"

#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <exception>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowError(tr("Unknown error"));
    }
    return true;
}

void Application::ShowError(const QString& message) {
    QMessageBox box(QMessageBox::Critical, ErrorBoxCaption(applicationFilePath()),
                    ErrorBoxText(message), QMessageBox::Ok);
    std::vector<QPointer<QWidget>> disabled;
    for (QWidget* window : topLevelWidgets()) {
        if (window->isVisible() && window->isEnabled()) {
            window->setEnabled(false);
            disabled.emplace_back(window);
        }
    }
    if (errorBoxObserver_)
        QTimer::singleShot(0, &box, [this, &box] { errorBoxObserver_(box); });
    box.exec();
    for (const QPointer<QWidget>& window : disabled)
        if (window)
            window->setEnabled(true);
}

void Application::SetErrorBoxObserver(std::function<void(QMessageBox&)> observer) {
    errorBoxObserver_ = std::move(observer);
}
