// Makes the README's picture of the results window comparing runs: three real tests of
// different buffer sizes in DIRECTORY, each bounded by a write limit, then every row picked
// as Ctrl-clicks would pick them, and the window's picture. --dark gives it a dark palette.
// Runs on any Qt platform; the offscreen one needs no display.
//   results_picture DIRECTORY OUTPUT.png [--dark]

#include "app/application.h"
#include "controls/directory_list.h"
#include "main_window/main_window.h"
#include "platform/files/system.h"
#include "results_window/history_table.h"
#include "results_window/results_window.h"
#include "support/run_test.h"

#include <QDir>
#include <QPalette>
#include <QSlider>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

QPalette Dark() {
    QPalette dark;
    const QColor window(0x2b, 0x2b, 0x2b), base(0x1e, 0x1e, 0x1e), text(0xe6, 0xe6, 0xe6);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::Highlight, QColor(0x2f, 0x5f, 0xa8));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::ToolTipBase, base);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    return dark;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir state;
    QTemporaryDir config;
    if (!state.isValid() || !config.isValid())
        return 1;
    // The picture's history and settings are its own, never the user's.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    app::Application application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: results_picture DIRECTORY OUTPUT.png [--dark]\n", stderr);
        return 2;
    }
    if (arguments.contains("--dark")) {
        application.setStyle(QStyleFactory::create("Fusion"));
        application.setPalette(Dark());
    }
    // Past the write limit nothing is written, whatever goes wrong.
    const rlimit fileSize{96 << 20, 96 << 20};
    if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
        return 1;
    platform::System system;
    main_window::TTestDiskForm form(system);
    form.show();
    form.findChild<controls::DirectoryList*>("TestDirectory")
        ->setDirectory(QFile::encodeName(QDir(arguments[1]).absolutePath()));
    form.TestState().WriteLimit = 64 << 20;
    for (int position : {2, 6, 10}) { // 4, 64 and 1024 KB
        form.findChild<QSlider*>("MemorySize")->setValue(position);
        ClickRunTestAndWait(form);
    }
    results_window::ResultsWindow& window = form.ShowResults();
    QTest::qWait(200);
    window.Table()->selectAll();
    QTest::qWait(500);
    return window.grab().save(arguments[2], "PNG") ? 0 : 1;
}
