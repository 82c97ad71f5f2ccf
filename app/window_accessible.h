#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace app {

// Qt tells a screen reader that a window built on a bare QWidget is a client area (AT-SPI's
// "filler"). A top-level widget whose class adds to QWidget directly is a frame here, named by
// its title. For QAccessible::installFactory.
QAccessibleInterface* AccessibleWindow(const QString& className, QObject* object);

} // namespace app
