#include "desktop_identity.h"

#include "app/guard/handler_guard.h"
#include "data/application_icon.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

namespace app {
namespace {

// Longer than a window takes to be drawn, short enough that no task bar shows it without.
constexpr int kLatestMs = 500;

// Gives the application its icon on the window's first paint, or at the latest after
// kLatestMs; it goes with the window.
class IconOnceDrawn : public QObject {
public:
    explicit IconOnceDrawn(QWidget& window) : QObject(&window) {
        window.installEventFilter(this);
        QTimer::singleShot(kLatestMs, this, Guarded(this, &IconOnceDrawn::Use));
    }

    bool eventFilter(QObject*, QEvent* event) override {
        // After this paint's picture has gone to the window system.
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(this, Guarded(this, &IconOnceDrawn::Use),
                                      Qt::QueuedConnection);
        return false;
    }

private:
    void Use() {
        if (used_)
            return;
        used_ = true;
        parent()->removeEventFilter(this);
        // An icon theme may draw its own for the menu; the window then shows the same.
        QGuiApplication::setWindowIcon(QIcon::fromTheme("testdiskspeed", data::ApplicationIcon()));
        deleteLater();
    }

    bool used_ = false;
};

} // namespace

void UseDesktopIdentity(QWidget& window) {
    QGuiApplication::setDesktopFileName("testdiskspeed");
    new IconOnceDrawn(window); // owned by window
}

} // namespace app
