#include "window_accessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace app {

QAccessibleInterface* AccessibleWindow(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Asked once per class up the hierarchy: only the object's own class answers, so that a
    // QDialog or QMainWindow below keeps Qt's interface.
    if (!widget || !widget->isWindow() || className != object->metaObject()->className() ||
        object->metaObject()->superClass() != &QWidget::staticMetaObject)
        return nullptr;
    // QAccessibleWidget names a window by its title when it has no accessible name.
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace app
