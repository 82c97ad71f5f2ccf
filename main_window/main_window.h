#pragma once

#include "cycle_record/cycle_under_way.h"
#include "history/history.h"
#include "probe/probe_thread.h"
#include "test_cycle/cycle_thread.h"
#include "test_cycle/test_state.h"
#include "ui_main_window.h"
#include "widget_message_list.h"

#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace platform {
class System;
}
namespace results_window {
class ResultsWindow;
}

namespace main_window {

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

    // The test state as the window shows it: the cycles run on a thread of their own, and
    // their figures come here with the lines they report.
    const test_cycle::TestState& TestState() const { return test_; }
    // For a caller that bounds the cycles: the write limit, for one. The test size box sets it
    // when its size changes, and no more.
    test_cycle::TestState& TestState() { return test_; }

    // Whether cycles or the probe started by Run Test are under way, their end not yet taken.
    bool CyclesRunning() const { return running_; }

    // The results window: made at the first call, shown and raised at every call.
    results_window::ResultsWindow& ShowResults();

    // The seconds after which the list says that the volume does not answer, and a close asks
    // whether to leave without waiting for it.
    static constexpr double kNotAnsweringSeconds = 2;

signals:
    // The cycles have ended, and the window is idle again.
    void cyclesEnded();
    // The window was closed while a cycle waited for its volume: the process is to end without
    // waiting for it.
    void leftWithoutWaiting();
    // How far the cycle under way is, 0 to 1, for the desktop's task bar: its write phase the
    // first half and its read phase the second, each as the results window's progress line
    // says it.
    void progressChanged(double share);
    // No cycle is under way: nothing is to show progress.
    void progressEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void MemorySizeChange();
    void TestSizeChange(qint64 bytes);
    void TestSizePicked(qint64 bytes);
    void TestDriveSpaceChange(qint64 freeBytes);
    void RunTestButtonClick();
    void StartCycle();
    void TakeCycleUpdates();
    void CycleEnded(const test_cycle::CycleThread::Ended& ended);
    void Idle();
    void WatchTheVolume();
    QMessageBox* OpenBox(QMessageBox::Icon icon, const QString& text,
                         QMessageBox::StandardButtons buttons);
    void AskToLeave();
    void AskToProbe();
    void StartProbe();
    void WatchTheProbe();
    void ProbeEnded();
    void DirectoryReadingChanged(bool reading);
    void CancelButtonClick();
    void EscapePressed();
    void CloseOnceNoBoxIsUp();
    void ShowResultsPressed();

    WidgetMessageList messages_;
    test_cycle::TestState test_;
    QShortcut escape_;
    QShortcut showResults_;
    bool running_ = false;
    bool closeRequested_ = false;
    bool cancelAsked_ = false; // in the cycle under way
    bool leaving_ = false;
    int cycle_ = 0; // of the run of cycles under way
    // A test size chosen while a cycle runs: it counts from the next cycle, as a buffer size does.
    std::optional<std::int64_t> nextWriteLimit_;
    std::optional<cycle_record::CycleUnderWay> underWay_;
    QTimer watch_; // looks whether the volume answers while a cycle runs
    QPointer<QMessageBox> leaveQuestion_;
    QPointer<QMessageBox> probeQuestion_;
    platform::System& system_;
    history::History history_;
    // After what it shows, so that it goes first.
    std::unique_ptr<results_window::ResultsWindow> results_;
    // Last, so that their threads have ended before anything they report to goes.
    test_cycle::CycleThread cycles_;
    std::unique_ptr<probe::ProbeThread> probe_; // while a probe runs
};

} // namespace main_window
