#include "window_run.h"

#include "controls/directory_list.h"
#include "main_window/main_window.h"
#include "offscreen_application.h"
#include "platform/files/system.h"
#include "tool_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// One cycle run by the window's Run Test button; ready runs once the window is up, before
// the click.
Measurement RunFromWindow(const std::string& directory, int bufferSize, bool resultsOpen,
                          const std::function<void(main_window::TTestDiskForm&)>& ready) {
    // The history of these cycles is the benchmark's own, gone with it; the user's test size
    // is not read.
    const QTemporaryDir state;
    const QTemporaryDir config;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const OffscreenApplication application;
    platform::System system;
    main_window::TTestDiskForm form(system);
    form.findChild<controls::DirectoryList*>("TestDirectory")
        ->setDirectory(QByteArray::fromStdString(directory));
    form.findChild<QSlider*>("MemorySize")
        ->setValue(static_cast<int>(std::lround(std::log2(bufferSize / 1024))));
    // Qt's warnings of what the offscreen platform cannot do are not the benchmark's output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    form.show();
    if (resultsOpen)
        form.ShowResults();
    // Both windows are up and drawn before anyone clicks Run Test.
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (ready)
        ready(form);
    form.findChild<QPushButton*>("RunTestButton")->click();
    // The cycle runs on a thread of its own; what it reports comes through the event loop.
    while (form.CyclesRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);

    Measurement result = MeasurementOf(form.TestState());
    result.ok = result.ok && form.TestState().BufferSize == bufferSize;
    return result;
}

} // namespace

Measurement MeasureWindow(const std::string& directory, int bufferSize, bool resultsOpen) {
    return RunFromWindow(directory, bufferSize, resultsOpen, {});
}

Measurement MeasureWindowEventGaps(const std::string& directory, int bufferSize,
                                   std::int64_t writeLimit) {
    double writeGap = 0, readGap = 0;
    std::int64_t writeGapAt = 0;
    QElapsedTimer sinceTick;
    Measurement result =
        RunFromWindow(directory, bufferSize, false, [&](main_window::TTestDiskForm& form) {
            form.TestState().WriteLimit = writeLimit;
            // The form owns it, and it goes with the form.
            auto* ticks = new QTimer(&form);
            ticks->setTimerType(Qt::PreciseTimer);
            ticks->setInterval(1);
            QObject::connect(ticks, &QTimer::timeout, [&] {
                const double gap = static_cast<double>(sinceTick.nsecsElapsed()) / 1e6;
                sinceTick.start();
                if (!form.CyclesRunning())
                    return;
                const test_cycle::TestState& test = form.TestState();
                if (test.Figures.CyclePhase == test_cycle::CycleFigures::Phase::Read) {
                    readGap = std::max(readGap, gap);
                } else if (gap > writeGap) {
                    writeGap = gap;
                    writeGapAt = test.Figures.BytesWritten;
                }
            });
            sinceTick.start();
            ticks->start();
        });
    result.longestWriteGapMs = writeGap;
    result.longestReadGapMs = readGap;
    result.writeGapAtBytes = writeGapAt;
    return result;
}
