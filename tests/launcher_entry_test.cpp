#include "app/launcher_entry.h"
#include "app/task_bar_progress.h"
#include "controls/directory_list.h"
#include "main_window/main_window.h"
#include "support/application_test_main.h"
#include "support/error_box_recorder.h"
#include "support/faulty_system.h"
#include "support/run_test.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QScopeGuard>
#include <QSlider>
#include <QVariantMap>

using namespace std::chrono_literals;

namespace {

// The launcher entry's signals as a dock hears them.
class Dock : public QObject {
    Q_OBJECT

public:
    struct Update {
        QString application;
        double progress = -1;
        bool visible = false;
    };
    std::vector<Update> updates;

public slots:
    void Take(const QString& application, const QVariantMap& properties) {
        updates.push_back({application, properties.value("progress", -1.0).toDouble(),
                           properties.value("progress-visible").toBool()});
    }
};

} // namespace

// The task bar's progress of the window's cycle, on a session bus of the test's own.
class LauncherEntryTest : public QObject {
    Q_OBJECT

    QTemporaryDir busDir_;
    QProcess bus_;
    QString address_;

private slots:
    void initTestCase() {
        QVERIFY(busDir_.isValid());
        bus_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1",
                                   "--address=unix:dir=" + busDir_.path()});
        QVERIFY2(bus_.waitForStarted(), "dbus-daemon (package dbus) does not start");
        QTRY_VERIFY_WITH_TIMEOUT(bus_.canReadLine() || bus_.waitForReadyRead(100), 60000);
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        QVERIFY(!address_.isEmpty());
        // Before the program's first look at the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
    }
    void cleanupTestCase() {
        bus_.terminate();
        bus_.waitForFinished();
    }

    // While a cycle runs the dock hears how far the cycle is, of this program's desktop entry,
    // and once it has ended, however it ended, that the progress is gone.
    void cycleProgress_data() {
        QTest::addColumn<qint64>("writeFailsAfter"); // -1: never
        QTest::newRow("a whole cycle") << qint64(-1);
        // Its one write is still shown, at 0 %, before the next fails: the window takes the
        // cycle's news once a frame, well within the volume's 100 ms a transfer.
        QTest::newRow("a cycle that fails at once") << qint64(4096);
    }
    void cycleProgress() {
        QFETCH(qint64, writeFailsAfter);
        QDBusConnection listener = QDBusConnection::connectToBus(address_, "dock");
        QVERIFY(listener.isConnected());
        Dock dock;
        QVERIFY(listener.connect({}, app::LauncherEntry::Path(), app::LauncherEntry::kInterface,
                                 "Update", &dock, SLOT(Take(QString, QVariantMap))));
        // A round trip: the match rule is in place before the cycle sends.
        QVERIFY(listener.interface()->isServiceRegistered("org.freedesktop.DBus"));

        FaultySystem system;
        QTemporaryDir dir;
        // The window goes into the directory it tests, which then goes.
        const auto back = qScopeGuard([] { QDir::setCurrent(QDir::tempPath()); });
        main_window::TTestDiskForm form{system};
        // As the window program shows the window's progress.
        const app::TaskBarProgress taskBar(form);
        const ErrorBoxRecorder boxes(&form);
        form.show();
        form.findChild<controls::DirectoryList*>("TestDirectory")
            ->setDirectory(QFile::encodeName(dir.path()));
        form.findChild<QSlider*>("MemorySize")->setValue(2); // 4 KB
        form.TestState().WriteLimit = 400 * 4096;
        // Slow enough for shares between a phase's start and its end.
        system.transferDelay = writeFailsAfter >= 0 ? 100ms : 1ms;
        system.writeFailsAfter = writeFailsAfter;
        ClickRunTestAndWait(form);
        QTRY_VERIFY2_WITH_TIMEOUT(
            !dock.updates.empty() && !dock.updates.back().visible,
            qPrintable(dock.updates.empty()
                           ? QString("the dock heard nothing")
                           : QString("the dock still shows %1").arg(dock.updates.back().progress)),
            30000);
        if (writeFailsAfter >= 0) {
            QCOMPARE(boxes.seen.size(), std::size_t(1));
            QVERIFY2(boxes.seen[0].text.startsWith("Could not write file"),
                     qPrintable(boxes.seen[0].text));
            QCOMPARE(form.TestState().Figures.BytesWritten, writeFailsAfter);
            return;
        }
        QCOMPARE(form.TestState().Figures.BytesRead, 400 * 4096);

        // One fill for the whole cycle: the write phase's half, then the read phase's, which
        // goes on from where the write left off.
        int falls = 0;
        int writing = 0;
        int reading = 0;
        double last = 0;
        for (std::size_t at = 0; at + 1 < dock.updates.size(); ++at) {
            const Dock::Update& update = dock.updates[at];
            QCOMPARE(update.application, "application://testdiskspeed.desktop");
            QVERIFY(update.visible);
            QVERIFY(update.progress >= 0 && update.progress <= 1);
            falls += update.progress < last ? 1 : 0;
            writing += update.progress > 0 && update.progress < 0.5 ? 1 : 0;
            reading += update.progress > 0.5 && update.progress < 1 ? 1 : 0;
            last = update.progress;
        }
        QCOMPARE(falls, 0);
        QVERIFY2(writing > 1 && reading > 1,
                 qPrintable(QString("%1 shares in the write's half, %2 in the read's")
                                .arg(writing)
                                .arg(reading)));
    }
};

APPLICATION_TEST_MAIN(LauncherEntryTest)
#include "launcher_entry_test.moc"
