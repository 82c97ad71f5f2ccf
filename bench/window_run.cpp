#include "window_run.h"

#include "controls/directory_list.h"
#include "main_window/main_window.h"
#include "offscreen_application.h"
#include "platform/system.h"
#include "tool_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <cmath>

Measurement MeasureWindow(const std::string& directory, int bufferSize, bool resultsOpen) {
    // The history of these cycles is the benchmark's own, gone with it.
    const QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const OffscreenApplication application;
    platform::System system;
    TTestDiskForm form(system);
    form.findChild<DirectoryList*>("TestDirectory")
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
    form.findChild<QPushButton*>("RunTestButton")->click();
    // The cycle runs on a thread of its own; what it reports comes through the event loop.
    while (form.CyclesRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);

    Measurement result = MeasurementOf(form.TestState());
    result.ok = result.ok && form.TestState().BufferSize == bufferSize;
    return result;
}
