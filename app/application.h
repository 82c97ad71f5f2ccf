#pragma once

#include <QApplication>

#include <functional>

class QMessageBox;

// The application object: the one place where an exception that leaves an event handler is
// caught, also one from a handler that runs nested in a test cycle's event processing. It is
// shown in the error box, and the tool goes on.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows message in a modal error box; every window is disabled while it is up.
    void ShowError(const QString& message);

    // Called while the error box is up, in place of a person: a test reads the box here and
    // dismisses it.
    void SetErrorBoxObserver(std::function<void(QMessageBox&)> observer);

private:
    std::function<void(QMessageBox&)> errorBoxObserver_;
};
