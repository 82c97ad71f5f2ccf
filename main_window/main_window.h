#pragma once

#include "qt_event_pump.h"
#include "test_cycle/cycle.h"
#include "ui_main_window.h"
#include "widget_message_list.h"

#include <QShortcut>
#include <QWidget>

namespace platform {
class System;
}

// Lays the controls out before any member that refers to them is made.
class TestDiskFormLayout : protected Ui::TestDiskForm {
protected:
    explicit TestDiskFormLayout(QWidget* form) { setupUi(form); }
};

// The tool's one window: choose a directory and a buffer size, run test cycles, see results.
class TTestDiskForm : public QWidget, private TestDiskFormLayout {
    Q_OBJECT

public:
    // Cycles run on system's file routines.
    explicit TTestDiskForm(platform::System& system, QWidget* parent = nullptr);

    const test_cycle::DiskTest& TestState() const { return test_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void MemorySizeChange();
    void RunTestButtonClick();
    void DirectoryReadingChanged(bool reading);
    void CancelButtonClick();
    void EscapePressed();
    void CloseOnceNoBoxIsUp();

    WidgetMessageList messages_;
    QtEventPump events_;
    test_cycle::DiskTest test_;
    QShortcut escape_;
    bool running_ = false;
    bool closeRequested_ = false;
};
