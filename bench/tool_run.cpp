/*
 * Runs the disk test in front of a real message list widget and converts the state it leaves into
 * a Measurement. The cycle gets its event pump and file system from outside, so the same code runs
 * with or without page cache sampling.
 */
#include "tool_run.h"

#include "controls/message_list_box.h"
#include "main_window/widget_message_list.h"
#include "offscreen_application.h"
#include "qt_event_pump.h"
#include "test_cycle/cycle.h"
#include "volumes/watched_cycle.h"

#include <QCoreApplication>

Measurement MeasurementOf(const test_cycle::TestState& test) {
    Measurement result;
    // Without the second condition a cycle that wrote nothing would pass, as 0 equals 0.
    result.ok =
        test.Figures.BytesRead == test.Figures.BytesWritten && test.Figures.BytesWritten > 0;
    result.bytes = test.Figures.BytesWritten;
    result.writeRate = Rate(test.Figures.BytesWritten, test.Figures.WriteTime * 86400);
    result.readRate = Rate(test.Figures.BytesRead, test.Figures.ReadTime * 86400);
    return result;
}

Measurement MeasureTool(const std::string& directory, int bufferSize, bool sampleCache) {
    // Declared first, because widgets need an application object before them and must be destroyed
    // before it.
    const OffscreenApplication application;
    controls::MessageListBox list;
    list.resize(177, 153);
    list.show();
    main_window::WidgetMessageList messages(list);
    messages.Add("Starting test...");
    // The window is on the screen before anyone clicks Run Test; its first paint is not part
    // of a test.
    QCoreApplication::processEvents();
    QtEventPump window;
    platform::System plain;
    WatchedSystem watched;
    WatchingPump watching(window, watched);
    // The cast gives both branches a common type; the two pumps are otherwise unrelated to the
    // conditional operator.
    test_cycle::EventPump& events =
        sampleCache ? static_cast<test_cycle::EventPump&>(watching) : window;
    platform::System& system = sampleCache ? watched : plain;
    test_cycle::DiskTest test(messages, events, system);
    test.BufferSize = bufferSize;
    test.RunDiskTest(directory + "/" + test_cycle::kTestFileName);

    Measurement result = MeasurementOf(test);
    // Without sampling the cycle never used watched, so these are just its starting values.
    result.peakWriteCache = watched.peakWriteCache;
    result.peakReadCache = watched.peakReadCache;
    return result;
}
