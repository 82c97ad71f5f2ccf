#pragma once

#include "qt_event_pump.h"
#include "results/history.h"
#include "test_cycle/cycle.h"
#include "ui_main_window.h"
#include "widget_message_list.h"

#include <QShortcut>
#include <QWidget>

#include <memory>

namespace platform {
class System;
}
namespace results {
class ResultsWindow;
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
    // Cycles run on system's file routines; the history of their results is kept in the
    // user's state folder.
    explicit TTestDiskForm(platform::System& system, QWidget* parent = nullptr);
    ~TTestDiskForm() override;

    const test_cycle::DiskTest& TestState() const { return test_; }
    // For a caller that bounds the cycles: the write limit, for one.
    test_cycle::DiskTest& TestState() { return test_; }

    // The results window: made at the first call, shown and raised at every call.
    results::ResultsWindow& ShowResults();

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
    void ShowResultsPressed();

    WidgetMessageList messages_;
    QtEventPump events_;
    test_cycle::DiskTest test_;
    QShortcut escape_;
    QShortcut showResults_;
    bool running_ = false;
    bool closeRequested_ = false;
    bool cancelTaken_ = false; // in the cycle under way, or carried into it
    results::History history_;
    // After what it shows, so that it goes first.
    std::unique_ptr<results::ResultsWindow> results_;
};
