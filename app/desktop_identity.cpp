#include "desktop_identity.h"

#include "data/application_icon.h"

#include <QGuiApplication>

namespace app {

void UseDesktopIdentity() {
    // An icon theme may draw its own for the menu; the window then shows the same.
    QGuiApplication::setWindowIcon(QIcon::fromTheme("testdiskspeed", data::ApplicationIcon()));
    QGuiApplication::setDesktopFileName("testdiskspeed");
}

} // namespace app
