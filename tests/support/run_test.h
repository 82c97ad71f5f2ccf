#pragma once

#include "main_window/main_window.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

// Handles the window's events, as its event loop does, until the cycles under way have
// ended: they run on a thread of their own, and what they report comes through the events.
inline void WaitUntilIdle(const TTestDiskForm& form) {
    while (form.CyclesRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Clicks Run Test as a person does, and returns once the cycles it started have ended.
inline void ClickRunTestAndWait(TTestDiskForm& form) {
    QTest::mouseClick(form.findChild<QPushButton*>("RunTestButton"), Qt::LeftButton);
    WaitUntilIdle(form);
}
