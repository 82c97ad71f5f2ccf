#include "app/window_program.h"
#include "controls/directory_list.h"
#include "main_window/main_window.h"
#include "support/application_test_main.h"
#include "support/error_box_recorder.h"
#include "support/faulty_system.h"
#include "support/run_test.h"
#include "test_cycle/report_lines.h"
#include "volumes/stuck_fuse.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

#include <csignal>
#include <cstring>

#include <sys/resource.h>

namespace {

constexpr std::int64_t kLimit = 4 << 20;
// For a loaded machine: the watch needs a few seconds of a volume that does not answer.
constexpr int kMargin = 60000;

// This program's argument by which it runs as the window program, testing the directory
// that follows.
constexpr char kWindowProgram[] = "--window-program";

// The volume of the window program's cycle: 1 KB transfers fill it in seconds.
constexpr std::int64_t kProgramVolume = 64 << 20;

// The window program, with Run Test clicked at once, in directory, 1 KB a transfer.
int RunWindowProgramOn(char* self, const QString& directory) {
    const rlimit limit{kProgramVolume, kProgramVolume};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int argc = 1;
    char* argv[] = {self, nullptr};
    return app::RunWindowProgram(argc, argv, [directory](main_window::TTestDiskForm& form) {
        form.findChild<controls::DirectoryList*>("TestDirectory")
            ->setDirectory(QFile::encodeName(directory));
        form.findChild<QSlider*>("MemorySize")->setValue(0);
        form.findChild<QPushButton*>("RunTestButton")->click();
    });
}

// What the volume holds, hidden names of its server included.
QStringList LeftIn(const StuckFuse& fuse) {
    return QDir(QString::fromStdString(fuse.Backing()))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString Line(const std::string& line) {
    return QString::fromStdString(line);
}

// The window on a FUSE volume of files whose server is stopped at a chosen point of the
// cycle: mid-write, or as the read phase begins. Whatever the test's outcome, the server goes
// on again and the cycle ends before the volume is taken down.
struct StuckRig {
    explicit StuckRig(bool whileWriting) : fuse(StuckFuse::Kind::Files, 2 * kLimit) {
        form.show();
        directories->setDirectory(QFile::encodeName(QString::fromStdString(fuse.Directory())));
        form.findChild<QSlider*>("MemorySize")->setValue(6); // 64 KB
        form.TestState().WriteLimit = kLimit;
        if (whileWriting)
            system.onTransfer = [this] {
                if (system.writeSizes.size() == 8) {
                    system.onTransfer = nullptr;
                    fuse.Stop();
                }
            };
        else
            system.beforeFirstRead = [this] {
                fuse.Stop();
            };
    }
    ~StuckRig() {
        fuse.Resume();
        WaitUntilIdle(form);
        directories->setDirectory("/"); // nothing left open on the mount
    }

    QString LastLine() const { return list->item(list->count() - 1)->text(); }
    // Whether the last line says the volume has not answered for at least seconds.
    bool NotAnsweringFor(int seconds) const {
        for (int shown = seconds; shown < seconds + kMargin / 1000; ++shown)
            if (LastLine() == Line(test_cycle::NotAnsweringLine(shown)))
                return true;
        return false;
    }
    QStringList Left() const { return LeftIn(fuse); }

    StuckFuse fuse;
    FaultySystem system;
    main_window::TTestDiskForm form{system};
    ErrorBoxRecorder boxes{&form};
    controls::DirectoryList* directories =
        form.findChild<controls::DirectoryList*>("TestDirectory");
    QPushButton* run = form.findChild<QPushButton*>("RunTestButton");
    QPushButton* cancel = form.findChild<QPushButton*>("CancelButton");
    QListWidget* list = form.findChild<QListWidget*>("MessageList");
};

QMessageBox* Question(QWidget& form) {
    for (QMessageBox* box : form.findChildren<QMessageBox*>())
        if (box->isVisible())
            return box;
    return nullptr;
}

} // namespace

// A volume that stops answering holds the cycle, never the window.
class StuckVolumeTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        const std::string reason = StuckFuse::UnavailableReason(StuckFuse::Kind::Files);
        if (!reason.empty())
            QSKIP(reason.c_str());
    }

    // The list says so, counting the seconds, which only a window that answers can do; a
    // cancel is taken at once and the list says what it waits for; once the volume answers,
    // the cycle ends as cancelled, its lines as any cycle's, and the volume is left empty.
    void windowAnswersWhileTheVolumeDoesNot_data() {
        QTest::addColumn<bool>("whileWriting");
        QTest::newRow("stopped mid-write") << true;
        QTest::newRow("stopped as the read phase begins") << false;
    }
    void windowAnswersWhileTheVolumeDoesNot() {
        QFETCH(bool, whileWriting);
        StuckRig rig(whileWriting);
        QTest::mouseClick(rig.run, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(rig.NotAnsweringFor(2), kMargin);
        QTRY_VERIFY_WITH_TIMEOUT(rig.NotAnsweringFor(3), kMargin);
        QVERIFY(rig.form.CyclesRunning());
        QVERIFY(!rig.run->isEnabled());
        QCOMPARE(rig.list->count(), whileWriting ? 3 : 7);

        QTest::mouseClick(rig.cancel, Qt::LeftButton);
        QVERIFY2(rig.LastLine().startsWith("Cancelled: waiting for the volume ("),
                 qPrintable(rig.LastLine()));
        QVERIFY(rig.form.CyclesRunning());

        rig.fuse.Resume();
        WaitUntilIdle(rig.form);
        QVERIFY(rig.boxes.seen.empty());
        const test_cycle::TestState& state = rig.form.TestState();
        QCOMPARE(rig.list->count(), 9);
        QCOMPARE(rig.list->item(2)->text(),
                 Line(test_cycle::WriteProgressLine(state.Figures.BytesWritten)));
        QCOMPARE(rig.list->item(6)->text(),
                 Line(test_cycle::ReadProgressLine(state.Figures.BytesRead)));
        if (whileWriting) {
            QVERIFY(state.Figures.BytesWritten < kLimit);
            QCOMPARE(state.Figures.BytesRead, state.Figures.BytesWritten);
        } else {
            QCOMPARE(state.Figures.BytesWritten, kLimit);
            QVERIFY(state.Figures.BytesRead < kLimit);
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig.Left(), QStringList(), kMargin);
    }

    // A close waits for the cycle as ever, but asks whether to leave without waiting: not
    // leaving keeps the window up, leaving closes it at once and says so to the program.
    void leavingWithoutWaiting() {
        StuckRig rig(true);
        QSignalSpy left(&rig.form, &main_window::TTestDiskForm::leftWithoutWaiting);
        QTest::mouseClick(rig.run, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(rig.NotAnsweringFor(2), kMargin);

        rig.form.close();
        QMessageBox* box = Question(rig.form);
        QVERIFY(box);
        QVERIFY2(box->text().contains("does not answer"), qPrintable(box->text()));
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        QVERIFY(rig.form.isVisible());
        QVERIFY(left.isEmpty());
        // The cycle and the watch went on under the box.
        QTRY_VERIFY_WITH_TIMEOUT(rig.NotAnsweringFor(3), kMargin);

        rig.form.close();
        box = Question(rig.form);
        QVERIFY(box);
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        QVERIFY(!rig.form.isVisible());
        QCOMPARE(left.count(), 1);
        QVERIFY(rig.boxes.seen.empty());

        rig.fuse.Resume();
        WaitUntilIdle(rig.form);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Left(), QStringList(), kMargin);
    }

    // The window program ends soon after the signal, its window gone, though its cycle waits
    // for the volume; once the volume answers, nothing of the test is left in it. The target
    // is a second; the bound here leaves room for a loaded machine.
    void signalEndsTheProgram_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void signalEndsTheProgram() {
        QFETCH(int, signal);
        StuckFuse fuse(StuckFuse::Kind::Files, kProgramVolume);
        QTemporaryDir state;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_STATE_HOME", state.path());
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationFilePath(),
                      {kWindowProgram, QString::fromStdString(fuse.Directory())});
        QVERIFY(program.waitForStarted());
        const auto down = qScopeGuard([&] {
            fuse.Resume();
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished();
            }
        });
        // Stopped once the cycle has written into the volume; its next write is held.
        QVERIFY(WaitFor([&] { return fuse.BackingUsed() >= 256 * 1024; },
                        [&] { return program.state() == QProcess::Running; },
                        std::chrono::milliseconds(kMargin)));
        fuse.Stop();
        QVERIFY(WaitFor([&] { return ChildWaitsForFuse(program.processId()); }, [] { return true; },
                        std::chrono::milliseconds(kMargin)));

        QElapsedTimer since;
        since.start();
        QVERIFY(::kill(static_cast<pid_t>(program.processId()), signal) == 0);
        QVERIFY(program.waitForFinished(kMargin));
        qInfo("the program ended %lld ms after the signal",
              static_cast<long long>(since.elapsed()));
        QCOMPARE(program.exitStatus(), QProcess::CrashExit); // ended by the signal

        fuse.Resume();
        QTRY_COMPARE_WITH_TIMEOUT(LeftIn(fuse), QStringList(), kMargin);
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], kWindowProgram) == 0)
        return RunWindowProgramOn(argv[0], QString::fromLocal8Bit(argv[2]));
    return RunApplicationTest<StuckVolumeTest>(argc, argv);
}
#include "stuck_volume_test.moc"
