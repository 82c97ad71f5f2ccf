/*
 * Watches the raw X events for the one that reports the window's destruction and queues a close of
 * the widget in answer. The filter is installed for exactly as long as the object lives, so the
 * application object must outlive it.
 */
#include "closed_when_destroyed.h"

#include "app/guard/handler_guard.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

namespace app {

ClosedWhenDestroyed::ClosedWhenDestroyed(QWidget& window) : window_(&window) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ClosedWhenDestroyed::~ClosedWhenDestroyed() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool ClosedWhenDestroyed::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t" || !window_)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client; without it both kinds compare equal.
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY)
        return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    // Unlike winId(), internalWinId() does not create a native window when there is none.
    if (destroyed->window != window_->internalWinId())
        return false;
    // Later, from the event loop: the close may have to wait for a running cycle.
    QMetaObject::invokeMethod(window_, Guarded([window = window_] {
                                  if (window)
                                      window->close();
                              }),
                              Qt::QueuedConnection);
    // Qt still gets the event.
    return false;
}

} // namespace app
