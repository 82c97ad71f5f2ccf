/*
 * Runs event delivery under the guard and turns a message into a box that does not block.
 * ShowError and ErrorBoxDismissed share a count of the boxes up and a list of the windows the
 * first box disabled; the dismissal that brings the count to zero enables those again.
 */
#include "application.h"

#include "chart/rate_chart_accessible.h"
#include "controls/buffer_size_slider_accessible.h"
#include "error_box.h"
#include "window_accessible.h"

#include <QAccessible>
#include <QMessageBox>

namespace app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // Before any widget is asked for its interface: Qt keeps the first one it made.
    QAccessible::installFactory(AccessibleWindow);
    QAccessible::installFactory(controls::AccessibleBufferSizeSlider);
    QAccessible::installFactory(chart::AccessibleRateChart);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Stays true when the receiver throws, so the event then counts as handled.
    bool handled = true;
    Guard([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void Application::ShowError(const QString& message) {
    // Qt deletes the box once it is dismissed.
    auto* box = new QMessageBox(QMessageBox::Critical, ErrorBoxCaption(applicationFilePath()),
                                ErrorBoxText(message), QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    if (errorBoxesUp_++ == 0) {
        for (QWidget* window : topLevelWidgets()) {
            // A window that was disabled before the box came is left off the list, so the last
            // dismissal does not enable it by mistake.
            if (window != box && window->isVisible() && window->isEnabled()) {
                window->setEnabled(false);
                disabled_.emplace_back(window);
            }
        }
    }
    connect(box, &QDialog::finished, this, Guarded(this, &Application::ErrorBoxDismissed));
    box->show();
    if (errorBoxObserver_)
        errorBoxObserver_(*box);
}

void Application::ErrorBoxDismissed() {
    if (--errorBoxesUp_ > 0)
        return;
    // A window destroyed while a box was up has left a null pointer here.
    for (const QPointer<QWidget>& window : disabled_)
        if (window)
            window->setEnabled(true);
    disabled_.clear();
}

void Application::SetErrorBoxObserver(std::function<void(QMessageBox&)> observer) {
    errorBoxObserver_ = std::move(observer);
}

} // namespace app
