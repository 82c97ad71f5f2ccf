#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

// Runs action on the window's thread and returns once it has run there: for a hook of the
// file routines, which run on the cycle's thread, that looks at or acts on the window at
// that point of the cycle.
template <typename Action> void OnWindowThread(Action action) {
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        action();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action),
                              Qt::BlockingQueuedConnection);
}
