#pragma once

#include "main_window/main_window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>

// Handles the window's events, as its event loop does, until the cycles under way have
// ended: they run on a thread of their own, and what they report comes through the events.
// Cycles that do not end fail the test with a message, well before QtTest's own watchdog
// would end the whole program without one.
inline void WaitUntilIdle(const main_window::TTestDiskForm& form,
                          std::chrono::milliseconds limit = std::chrono::seconds(200)) {
    const QDeadlineTimer deadline(limit);
    // Wakes the wait for events now and then, so that the deadline is seen without any.
    QTimer tick;
    tick.start(100);
    while (form.CyclesRunning() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (form.CyclesRunning())
        QTest::qFail(
            qPrintable(
                QString("the window's cycles had not ended after %1 s").arg(limit.count() / 1000)),
            __FILE__, __LINE__);
}

// Clicks Run Test as a person does, and returns once the cycles it started have ended.
inline void ClickRunTestAndWait(main_window::TTestDiskForm& form) {
    QTest::mouseClick(form.findChild<QPushButton*>("RunTestButton"), Qt::LeftButton);
    WaitUntilIdle(form);
}
