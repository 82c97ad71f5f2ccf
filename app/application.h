#pragma once

#include "app/guard/handler_guard.h"

#include <QApplication>
#include <QPointer>

#include <functional>
#include <vector>

class QMessageBox;

namespace app {

// The application object: shows the error box for the exceptions that handlers stop at their
// own boundary and hand it through the guard's ErrorShower, also from a handler that runs nested in
// a test cycle's event processing. Its notify() is only the last net, for an exception that escaped
// a handler. It tells a screen reader what the windows, the buffer size slider and the graph are.
class Application : public QApplication, public ErrorShower {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows message as plain text in an error box and returns at once: the box runs no event
    // loop of its own, which would hold a running cycle while it is up. Every window is
    // disabled until the last box is dismissed. The handler guard hands its errors here.
    void ShowError(const QString& message) override;

    // Called once the error box is up, in place of a person: a test reads the box here and
    // dismisses it, at once or later.
    void SetErrorBoxObserver(std::function<void(QMessageBox&)> observer);

private:
    void ErrorBoxDismissed();

    std::function<void(QMessageBox&)> errorBoxObserver_;
    int errorBoxesUp_ = 0;
    std::vector<QPointer<QWidget>> disabled_;
};

} // namespace app
