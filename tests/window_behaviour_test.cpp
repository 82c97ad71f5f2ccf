/*
 * Runs the real main window through write and read cycles on a volume that a FaultySystem bounds,
 * slows down or makes fail, and checks what the window shows, allows and reports. A WindowRig
 * holds that system, a fresh directory, the form and its controls, and records the byte counts of
 * the cycles that reach their results. A test sets its hooks first, then clicks Run Test, which
 * returns when the run is over, and then compares lines, figures and buttons. Hooks called during
 * transfers hand their work on widgets to OnWindowThread, while afterCycle is called from the
 * list's own row insertion. Memory growth, closing and the painted screen are checked through the
 * same rig.
 */
#include "app/closed_when_destroyed.h"
#include "controls/directory_list.h"
#include "main_window/main_window.h"
#include "support/application_test_main.h"
#include "support/error_box_recorder.h"
#include "support/faulty_system.h"
#include "support/list_input.h"
#include "support/on_window_thread.h"
#include "support/run_test.h"
#include "test_cycle/report_lines.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

#include <ctime>
#include <malloc.h>
#include <unistd.h>
#include <xcb/xcb.h>

using namespace std::chrono_literals;

namespace {

const QString kFileName = "Disk Speed Test File";
// This is 1024 << 2, so it has to change together with the setValue(2) in WindowRig: capacities
// and expected byte counts below are multiples of it.
constexpr int kBuffer = 4096; // slider position 2

// Byte counts copied out of the form's figures as one cycle ends, so that a test running several
// cycles can still compare the earlier ones after the run.
struct CycleResult {
    qint64 written;
    qint64 read;
};

// The real window on a volume of bounded capacity in a fresh directory below base.
struct WindowRig {
    explicit WindowRig(std::int64_t buffers = 16, const QString& base = QDir::tempPath())
        : dir(base + "/testdiskspeed-XXXXXX") {
        // The capacity is what ends an uncancelled write phase: 16 buffers are 65536 bytes, and
        // the tests expect exactly that much written.
        system.capacity = buffers * kBuffer;
        form.show();
        directories->setDirectory(QFile::encodeName(dir.path()));
        slider->setValue(2);
        // A cycle has ended when its read results are in the list: its ninth line.
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, &form, [this] {
            // rowsInserted comes for each line added, and only the ninth completes a cycle. A
            // cycle that fails before its results, such as the one that stops at three lines in
            // failingFirstCycleInContinuousMode, is therefore not recorded and does not reach
            // afterCycle.
            if (list->count() != 9)
                return;
            cycles.push_back(
                {form.TestState().Figures.BytesWritten, form.TestState().Figures.BytesRead});
            // The cycle is already recorded here, so the number passed is 1 for the first. The
            // call comes before the form decides whether to go on, which is why a hook can still
            // switch continuous mode on or off, or choose another directory, for the cycle that
            // would follow.
            if (afterCycle)
                afterCycle(static_cast<int>(cycles.size()));
        });
    }
    // A destructor's body runs before the members go, so the process has left dir by the time
    // QTemporaryDir removes it.
    ~WindowRig() { QDir::setCurrent(QDir::tempPath()); }

    // Looks a control up by its object name and gives null when there is none of that name and
    // type.
    template <typename T> T* Control(const char* name) { return form.findChild<T*>(name); }

    void ClickRunTest() { ClickRunTestAndWait(form); }
    void ClickCancel() { QTest::mouseClick(cancel, Qt::LeftButton); }
    // The key goes to whichever widget has the focus, not to the Cancel button, so some widget
    // must have the focus when this is called.
    void PressEscape() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }

    QStringList Lines() const {
        QStringList lines;
        for (int row = 0; row < list->count(); ++row)
            lines << list->item(row)->text();
        return lines;
    }
    QString FilePath() const { return dir.filePath(kFileName); }

    // The order of these members matters. The form is built on system, and the pointers after it
    // are looked up in the finished form. Destruction runs the other way, so the form goes before
    // the directory and before the system it refers to. The control pointers own nothing.
    FaultySystem system;
    QTemporaryDir dir;
    main_window::TTestDiskForm form{system};
    QPushButton* run = Control<QPushButton>("RunTestButton");
    QPushButton* cancel = Control<QPushButton>("CancelButton");
    QSlider* slider = Control<QSlider>("MemorySize");
    QLabel* label = Control<QLabel>("BufferSizeTag");
    QListWidget* list = Control<QListWidget>("MessageList");
    QCheckBox* continuous = Control<QCheckBox>("RunContinuous");
    controls::DirectoryList* directories = Control<controls::DirectoryList>("TestDirectory");
    std::vector<CycleResult> cycles;
    std::function<void(int)> afterCycle; // runs at the end of each cycle's read phase
};

// A directory on memory where there is one, so that the volume takes next to no time.
QString FastStorage() {
    const QString shm = QStringLiteral("/dev/shm");
    return QStorageInfo(shm).fileSystemType() == "tmpfs" ? shm : QDir::tempPath();
}

// A failed QVERIFY returns from this helper alone: the test is marked as failed, but its caller
// runs on. The file is closed on return, so its contents are there for the cycle that follows.
void PutFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Resident memory, once the allocator has handed back the pages it holds free, so that what
// is counted is memory in use.
qint64 ResidentBytes() {
    ::malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // The second field of statm is the resident set counted in pages. With pages of 4096 bytes, a
    // field of 5000 gives 20480000 bytes.
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

QString Line(const std::string& line) {
    return QString::fromStdString(line);
}

// How long a box or menu held up during a cycle stays up unless taken down when the cycle has
// ended: longer than a loaded machine takes for the cycle under it, so that a window that
// waited for it fails the test, after this long, instead of hanging it.
constexpr auto kHeldUp = 30s;

} // namespace

// A slot with a partner ending in _data runs once for each row of it. The tests each build a
// window of their own, so no control or figure carries over from one to the next.
class WindowBehaviourTest : public QObject {
    Q_OBJECT

private slots:
    void startUp() {
        platform::System system;
        main_window::TTestDiskForm form(system);
        QCOMPARE(form.findChild<QLabel*>("BufferSizeTag")->text(), "Buffer Size: 512 KB");
        QCOMPARE(form.findChild<QSlider*>("MemorySize")->value(), 9);
        QCOMPARE(form.TestState().BufferSize, 524288);
        QVERIFY(!form.TestState().Figures.Cancelled);
        QVERIFY(form.findChild<QPushButton*>("RunTestButton")->isEnabled());
        // Cancel is enabled before the first run, whereas runTest finds it disabled once a run has
        // ended. Changes to the button handling have to keep both.
        QVERIFY(form.findChild<QPushButton*>("CancelButton")->isEnabled());
    }

    void bufferSizes_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("bytes");
        // Each position doubles the size: 0 gives 1024 bytes, 9 gives the 524288 of the start-up
        // state, and 10 gives 1048576.
        for (int position = 0; position <= 10; ++position)
            QTest::addRow("position %d", position) << position << (1024 << position);
    }
    void bufferSizes() {
        QFETCH(int, position);
        QFETCH(int, bytes);
        WindowRig rig;
        rig.slider->setValue(position);
        QCOMPARE(rig.form.TestState().BufferSize, bytes);
        QCOMPARE(rig.label->text(), QString("Buffer Size: %1 KB").arg(bytes / 1024));
        // The text must fit the width the label has, which is tightest for the four digits of 1024
        // KB at position 10.
        QVERIFY(rig.label->sizeHint().width() <= rig.label->width());
    }

    void runTest() {
        WindowRig rig(16);
        // A line that is not the form's own, to see that a new run empties the list: the
        // comparison at the end of the test has no place for it.
        rig.list->addItem("left from before");
        bool runDisabled = false, cancelEnabled = false;
        // Both flags are written again at each transfer, so what is checked after the run is the
        // state at the last one. Widgets may only be touched on the window's thread, hence the
        // detour.
        rig.system.onTransfer = [&] {
            OnWindowThread([&] {
                runDisabled = !rig.run->isEnabled();
                cancelEnabled = rig.cancel->isEnabled();
            });
        };
        rig.ClickRunTest();
        QVERIFY(runDisabled && cancelEnabled);
        QVERIFY(rig.run->isEnabled());
        QVERIFY(!rig.cancel->isEnabled());
        QCOMPARE(rig.system.createdPaths, std::vector<std::string>{rig.FilePath().toStdString()});
        QVERIFY(!QFileInfo::exists(rig.FilePath()));
        const auto& state = rig.form.TestState();
        // Times and rates differ from run to run, so the expected lines are built from the figures
        // the form kept. The amounts are fixed: 16 buffers, 65536 bytes, in both phases.
        QCOMPARE(
            rig.Lines(),
            QStringList(
                {"Starting test...", " ", Line(test_cycle::WriteProgressLine(16 * kBuffer)),
                 Line(test_cycle::ElapsedLine(state.Figures.WriteTime)),
                 Line(test_cycle::RateLine(state.Figures.BytesWritten, state.Figures.WriteTime)),
                 " ", Line(test_cycle::ReadProgressLine(16 * kBuffer)),
                 Line(test_cycle::ElapsedLine(state.Figures.ReadTime)),
                 Line(test_cycle::RateLine(state.Figures.BytesRead, state.Figures.ReadTime))}));
    }

    void directoryIsReadForEveryCycle() {
        WindowRig rig;
        QTemporaryDir second;
        rig.continuous->setChecked(true);
        rig.afterCycle = [&](int cycle) {
            // The new directory is chosen while the first cycle is ending, so the second must
            // create its file there. The other branch ends the run after that second cycle.
            if (cycle == 1)
                rig.directories->setDirectory(QFile::encodeName(second.path()));
            else
                rig.continuous->setChecked(false);
        };
        rig.ClickRunTest();
        QCOMPARE(rig.system.createdPaths,
                 std::vector<std::string>({rig.FilePath().toStdString(),
                                           QDir(second.path()).filePath(kFileName).toStdString()}));
        // Two cycles leave nine lines, not eighteen, because the list starts anew with each.
        QCOMPARE(rig.Lines().first(), "Starting test...");
        QCOMPARE(rig.Lines().size(), 9);
    }

    void cancel_data() {
        QTest::addColumn<bool>("whileWriting");
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel while writing") << true << false;
        QTest::newRow("Escape while writing") << true << true;
        QTest::newRow("Cancel while reading") << false << false;
        QTest::newRow("Escape while reading") << false << true;
    }
    void cancel() {
        QFETCH(bool, whileWriting);
        QFETCH(bool, escape);
        WindowRig rig(200);
        // At 1 ms or more a transfer, 200 buffers keep a phase going for at least 0.2 s, which
        // leaves plenty still to be done when the cancel arrives.
        rig.system.transferDelay = 1ms;
        auto cancel = [&] {
            escape ? rig.PressEscape() : rig.ClickCancel();
        };
        if (whileWriting) {
            rig.system.onTransfer = [&] {
                if (rig.system.writeSizes.size() == 5) {
                    // Dropped before the click, so that the cancel is sent once even if more
                    // transfers come while the count of writes still stands at five.
                    rig.system.onTransfer = nullptr;
                    OnWindowThread(cancel);
                }
            };
        } else {
            rig.system.beforeFirstRead = [&] {
                OnWindowThread(cancel);
            };
        }
        rig.ClickRunTest();
        const auto& state = rig.form.TestState();
        // Cancelling means something different in each phase. While writing it only cuts the write
        // short, and all that was written is then read back. While reading it leaves the full
        // 819200 bytes written and cuts the read.
        if (whileWriting) {
            QVERIFY(state.Figures.BytesWritten < 200 * kBuffer);
            QCOMPARE(state.Figures.BytesRead, state.Figures.BytesWritten);
        } else {
            QCOMPARE(state.Figures.BytesWritten, 200 * kBuffer);
            QVERIFY(state.Figures.BytesRead < state.Figures.BytesWritten);
        }
        // Only a cancelled read marks the figures as cancelled; a shortened write still gives a
        // complete measurement of a smaller file.
        QCOMPARE(state.Figures.Cancelled, !whileWriting);
        QCOMPARE(rig.Lines().at(2),
                 Line(test_cycle::WriteProgressLine(state.Figures.BytesWritten)));
        QCOMPARE(rig.Lines().at(6), Line(test_cycle::ReadProgressLine(state.Figures.BytesRead)));
        QVERIFY(!QFileInfo::exists(rig.FilePath()));
        QVERIFY(!rig.cancel->isEnabled());
    }

    // Cancelling a read does not end continuous mode. The cycle after it writes and reads a single
    // buffer, 4096 bytes, and the third is whole again with 20 buffers, 81920 bytes, each way.
    void cancelWhileReadingInContinuousMode() {
        WindowRig rig(20);
        rig.system.transferDelay = 1ms;
        rig.continuous->setChecked(true);
        rig.system.beforeFirstRead = [&] {
            OnWindowThread([&] { rig.ClickCancel(); });
        };
        rig.afterCycle = [&](int cycle) {
            if (cycle == 3)
                rig.continuous->setChecked(false);
        };
        rig.ClickRunTest();
        QCOMPARE(rig.cycles.size(), size_t(3));
        QCOMPARE(rig.cycles[0].written, 20 * kBuffer);
        QVERIFY(rig.cycles[0].read < 20 * kBuffer);
        QCOMPARE(rig.cycles[1].written, kBuffer);
        QCOMPARE(rig.cycles[1].read, kBuffer);
        QCOMPARE(rig.cycles[2].written, 20 * kBuffer);
        QCOMPARE(rig.cycles[2].read, 20 * kBuffer);
    }

    void runContinuousIsReadAtEachCycleEnd() {
        WindowRig rig;
        // Continuous mode is off when the run starts and is switched on only as the first cycle
        // ends. A form that read the box at the click would stop after one cycle, and one that
        // read it only once at a cycle's end would not stop after two.
        rig.afterCycle = [&](int cycle) {
            rig.continuous->setChecked(cycle == 1);
        };
        rig.ClickRunTest();
        QCOMPARE(rig.cycles.size(), size_t(2));
    }

    void failingFirstCycleInContinuousMode() {
        WindowRig rig;
        // A file of the test's name is already there. The cycle must refuse to create its own and
        // leave this one as it is, which the last lines of the test check by reading it back.
        PutFile(rig.FilePath(), "mine");
        rig.continuous->setChecked(true);
        ErrorBoxRecorder boxes(&rig.form);
        rig.ClickRunTest();
        // One box although continuous mode is on: a failure ends the run instead of trying again
        // and raising box after box.
        QCOMPARE(boxes.seen.size(), size_t(1));
        const auto& box = boxes.seen.front();
        QCOMPARE(box.text, "Could not create file: " + rig.FilePath() + ": File exists.");
        QCOMPARE(box.format, Qt::PlainText);
        QCOMPARE(box.caption, "window_behaviour_test");
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, 1);
        QVERIFY(box.windowsDisabled);
        QVERIFY(rig.form.isEnabled());
        QVERIFY(rig.run->isEnabled());
        QVERIFY(!rig.cancel->isEnabled());
        QVERIFY(rig.system.createdPaths.empty());
        QCOMPARE(rig.Lines(), QStringList({"Starting test...", " ", " "}));
        QFile existing(rig.FilePath());
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("mine"));
    }

    // A drive that cannot give part of the file back: the read goes on to the end, its results
    // are listed, and the box says how much could not be read and where it began.
    void unreadableDataIsSaidSo() {
        WindowRig rig(64);
        rig.system.driveBytes = 0;
        // The bad range lies inside one buffer, from byte 41060 to 41160 of the file, but the
        // whole buffer around it counts as lost. Hence the 4096 bytes starting at 10 * 4096 =
        // 40960 in the message, and 63 of the 64 buffers in the read line.
        rig.system.unreadable.emplace_back(10 * kBuffer + 100, 10 * kBuffer + 200);
        ErrorBoxRecorder boxes(&rig.form);
        rig.ClickRunTest();
        QCOMPARE(boxes.seen.size(), size_t(1));
        QCOMPARE(boxes.seen[0].text,
                 "Could not read file: " + rig.FilePath() +
                     ": 4 KiB (4096 bytes) of 256 KiB could not be read (Input/output error), "
                     "the first at 40 KiB, byte 40960.");
        QCOMPARE(rig.Lines().size(), 9);
        QCOMPARE(rig.Lines().at(6), Line(test_cycle::ReadProgressLine(63 * kBuffer)));
        QVERIFY(rig.run->isEnabled());
    }

    void outOfMemoryIsSaidSo() {
        WindowRig rig;
        rig.system.allocationFails = true;
        ErrorBoxRecorder boxes(&rig.form);
        rig.ClickRunTest();
        QCOMPARE(boxes.seen.size(), size_t(1));
        QCOMPARE(boxes.seen[0].text, "Out of memory.");
        QVERIFY(rig.run->isEnabled());
    }

    // A failure shown in the box leaves nothing behind: each Run Test that fails costs no
    // memory that stays.
    void failingRunTestsKeepMemoryFlat() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer keeps freed memory in quarantine; its leak check covers this");
#endif
        WindowRig rig;
        PutFile(rig.FilePath(), "mine");
        ErrorBoxRecorder boxes(&rig.form);
        // Between two clicks the event loop runs, as it does for a person. The boxes seen are
        // counted, not kept, so that the record does not grow.
        std::size_t shown = 0;
        auto failOnce = [&] {
            rig.ClickRunTest();
            QCoreApplication::processEvents();
            // processEvents does not carry out deletions asked for with deleteLater when no event
            // loop runs around it. Sending them here keeps objects that merely wait to be deleted
            // from being counted as growth.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            shown += boxes.seen.size();
            boxes.seen.clear();
        };
        // The first few boxes settle Qt's caches and the allocator's arenas (about 120 kB at
        // the second, 110 kB more by the hundredth, then flat); a leak of 1 kB a box would
        // still cross the bound over the runs that follow.
        constexpr int kSettling = 10;
        for (int run = 0; run < kSettling; ++run)
            failOnce();
        const qint64 settled = ResidentBytes();
        // Counting on from kSettling makes 300 failures in all, 290 of them between the two
        // measurements. The bound of 262144 bytes thus allows about 900 bytes a failure, while 1
        // kB each would add 296960.
        for (int run = kSettling; run < 300; ++run)
            failOnce();
        const qint64 afterLast = ResidentBytes();
        QCOMPARE(shown, size_t(300));
        QVERIFY2(afterLast - settled <= 256 * 1024,
                 qPrintable(QString("resident %1 kB after %2 runs, %3 kB after the last")
                                .arg(settled / 1024)
                                .arg(kSettling)
                                .arg(afterLast / 1024)));
    }

    // An error box raised by a handler, one held up, and the context menu held open during the
    // write phase: the cycle goes on, and its timing counts only the volume.
    void nothingStallsARunningCycle_data() {
        QTest::addColumn<QString>("raise");
        QTest::addColumn<bool>("held");
        QTest::newRow("error box from Enter, dismissed at once") << "Enter" << false;
        QTest::newRow("error box from a double click, held up") << "double click" << true;
        QTest::newRow("context menu, held open") << "menu" << true;
    }
    void nothingStallsARunningCycle() {
        QFETCH(QString, raise);
        QFETCH(bool, held);
        const std::chrono::milliseconds holdFor = held ? kHeldUp : 0s;
        WindowRig rig(200, FastStorage());
        rig.system.transferDelay = 1ms;
        const QString gone = rig.dir.filePath("gone");
        QVERIFY(QDir().mkdir(gone));
        // The directory was made after the rig had filled its list, so the list is read again to
        // have an entry for it.
        rig.directories->setDirectory(QFile::encodeName(rig.dir.path()));
        ErrorBoxRecorder boxes(&rig.form, holdFor);
        auto menu = [&] {
            return rig.list->findChild<QMenu*>();
        };
        bool upAtWriteEnd = false;
        rig.system.onTransfer = [&] {
            const auto writes = rig.system.writeSizes.size();
            // The fifth of 200 writes: the phase is well under way, with most of it still to come
            // while the box or menu is up.
            if (writes == 5) {
                OnWindowThread([&] {
                    if (raise == "menu") {
                        const QPoint at = rig.list->viewport()->rect().center();
                        QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                                rig.list->viewport()->mapToGlobal(at));
                        QApplication::sendEvent(rig.list->viewport(), &event);
                        QTimer::singleShot(holdFor, menu(), &QMenu::close);
                        return;
                    }
                    // The directory goes only now, after the list has shown it. The entry is still
                    // there to be opened, and opening it fails with the error box this test wants.
                    QVERIFY(QDir().rmdir(gone));
                    raise == "Enter" ? PressEnter(*rig.directories, "gone")
                                     : DoubleClick(*rig.directories, "gone");
                });
            }
            // Ten writes before the phase ends, a box or menu held up must still be there, and one
            // dismissed at once must be gone. An error box also disables the window behind it,
            // which a menu is not asked to do.
            if (writes == 190)
                OnWindowThread([&] {
                    upAtWriteEnd = raise == "menu" ? menu() && menu()->isVisible()
                                                   : boxes.up == 1 && !rig.form.isEnabled();
                });
        };
        rig.ClickRunTest();
        QCOMPARE(rig.cycles.size(), size_t(1));
        QCOMPARE(rig.Lines().size(), 9);
        // A phase that waited for the box or menu would have lasted as long as it was up.
        const double writeSeconds = rig.form.TestState().Figures.WriteTime * 86400;
        const double heldSeconds = std::chrono::duration<double>(kHeldUp).count();
        // The write time is kept in days, hence the factor 86400 above. The phase takes 0.2 s and
        // a little more, far below the 30 s it would last if it waited for the box or menu.
        if (held)
            QVERIFY2(writeSeconds < heldSeconds,
                     qPrintable(QString("write phase %1 s, the box or menu held up %2 s")
                                    .arg(writeSeconds)
                                    .arg(heldSeconds)));
        QCOMPARE(upAtWriteEnd, held);
        QCOMPARE(boxes.seen.size(), size_t(raise == "menu" ? 0 : 1));
        if (raise != "menu") {
            QVERIFY2(boxes.seen[0].text.startsWith("Could not open directory: " + gone + ": "),
                     qPrintable(boxes.seen[0].text));
            QVERIFY(boxes.seen[0].windowsDisabled);
        }
        // What is held up outlasts the cycle, so it is taken down here instead of waiting for its
        // 30 s to pass. The window must then be usable again.
        boxes.Dismiss();
        if (menu())
            menu()->close();
        QTRY_VERIFY_WITH_TIMEOUT(boxes.up == 0 && !(menu() && menu()->isVisible()), 5000);
        QVERIFY(rig.form.isEnabled());
        QVERIFY(rig.run->isEnabled());
    }

    void closing_data() {
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("destroyed"); // by another client of the X server
        QTest::newRow("while idle: at once") << "idle" << false;
        QTest::newRow("destroyed while idle: at once") << "idle" << true;
        QTest::newRow("during continuous cycles: once they end") << "cycles" << false;
        QTest::newRow("destroyed during continuous cycles: once they end") << "cycles" << true;
        QTest::newRow("during a cycle with an error box up: once it is dismissed")
            << "box" << false;
    }
    void closing() {
        QFETCH(QString, when);
        QFETCH(bool, destroyed);
        WindowRig rig(when == "box" ? 200 : 16);
        app::ClosedWhenDestroyed closedWhenDestroyed(rig.form);
        auto close = [&] {
            if (!destroyed) {
                rig.form.close();
                return;
            }
            // What the X server tells every client that watches the window.
            xcb_destroy_notify_event_t event{};
            event.response_type = XCB_DESTROY_NOTIFY;
            // The notification is made up and handed straight to the native event filters. The
            // window itself still exists, so what happens to it afterwards is the program's own
            // doing.
            event.window = static_cast<xcb_window_t>(rig.form.winId());
            qintptr result = 0;
            QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &event,
                                                                    &result);
            QCoreApplication::sendPostedEvents(); // as the next round of the event loop does
        };
        if (when == "idle") {
            close();
            QVERIFY(!rig.form.isVisible());
            return;
        }
        if (when == "box") {
            rig.system.transferDelay = 1ms;
            const QString gone = rig.dir.filePath("gone");
            QVERIFY(QDir().mkdir(gone));
            rig.directories->setDirectory(QFile::encodeName(rig.dir.path()));
            ErrorBoxRecorder boxes(&rig.form, kHeldUp);
            rig.system.onTransfer = [&] {
                if (rig.system.writeSizes.size() == 5) {
                    rig.system.onTransfer = nullptr;
                    OnWindowThread([&] {
                        QDir().rmdir(gone);
                        PressEnter(*rig.directories, "gone");
                        // The close comes while both the cycle and the error box are under way. It
                        // must wait for both: after the run the window is still visible with the
                        // box up, and it goes only once the box is dismissed.
                        rig.form.close();
                    });
                }
            };
            rig.ClickRunTest();
            QCOMPARE(rig.cycles.size(), size_t(1));
            QCOMPARE(boxes.up, 1);
            QVERIFY(rig.form.isVisible());
            boxes.Dismiss();
            QTRY_VERIFY_WITH_TIMEOUT(!rig.form.isVisible(), 5000);
            QCOMPARE(boxes.up, 0);
            return;
        }
        bool visibleAfterClose = false;
        rig.continuous->setChecked(true);
        // Closing after the first cycle neither hides the window nor stops the repetition. The
        // cycles go on until continuous mode is switched off in the third, and only then does the
        // window go.
        rig.afterCycle = [&](int cycle) {
            if (cycle == 1) {
                close();
                visibleAfterClose = rig.form.isVisible();
            }
            if (cycle == 3)
                rig.continuous->setChecked(false);
        };
        rig.ClickRunTest();
        QVERIFY(visibleAfterClose);
        QCOMPARE(rig.cycles.size(), size_t(3));
        QTRY_VERIFY(!rig.form.isVisible());
    }

    // What the list shows on the screen while a cycle runs, not only what it holds.
    void progressReachesTheScreen() {
        WindowRig rig(2000);
        rig.system.transferDelay = 100us;
        QImage onScreen, drawn;
        rig.system.onTransfer = [&] {
            if (rig.system.writeSizes.size() == 500)
                OnWindowThread([&] {
                    const QRect place = rig.list->geometry();
                    // One image is what the screen holds for the window, cut to the list's place;
                    // the other is the list painted afresh. Both are taken in one visit to the
                    // window's thread, so no line can be added between them, and a difference
                    // means the screen lags behind the list.
                    onScreen =
                        rig.form.screen()->grabWindow(rig.form.winId()).toImage().copy(place);
                    drawn = rig.list->grab().toImage();
                });
        };
        rig.ClickRunTest();
        // Had the hook never got as far as its images, both would be null and would compare as
        // equal.
        QVERIFY(!drawn.isNull());
        QCOMPARE(onScreen.convertToFormat(drawn.format()), drawn);
    }

    void copyLines() {
        WindowRig rig;
        rig.ClickRunTest();
        rig.list->setFocus();
        // Emptied first, so that text left from before cannot pass for the copy.
        QGuiApplication::clipboard()->clear();
        // With no line selected, the copy takes the whole list, each line ended by a newline, and
        // must not leave a selection behind.
        QTest::keyClick(rig.list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), rig.Lines().join('\n') + '\n');
        QCOMPARE(rig.list->selectedItems().size(), 0);
    }

    void cancelIsSeenWithinAFrame() {
        WindowRig rig(100000);
        rig.slider->setValue(0); // 1 KB buffers, 2 ms each
        // The rig counted its capacity in 4096-byte buffers, so it is set again for buffers of 1
        // KB. At 2 ms each, 100000 of them would take over three minutes: it is the cancel that
        // ends the write phase, not a full volume.
        rig.system.capacity = 100000 * 1024;
        rig.system.transferDelay = 2ms;
        std::size_t writesAtClick = 0;
        // Clicked while the 50th transfer is under way, as a click that the window handles
        // at once.
        rig.system.onTransfer = [&] {
            if (rig.system.writeSizes.size() == 50) {
                rig.system.onTransfer = nullptr;
                writesAtClick = rig.system.writeSizes.size();
                OnWindowThread([&] { rig.ClickCancel(); });
            }
        };
        rig.ClickRunTest();
        const auto writes = rig.system.writeSizes.size();
        // Paced on a clock that moves in ticks, a frame lasts at most 1/60 s and a tick: that
        // many transfers of at least 2 ms, and the one under way when the click is handled.
        timespec tick{};
        clock_getres(CLOCK_MONOTONIC_COARSE, &tick);
        const double frame = 1.0 / 60 + tick.tv_sec + tick.tv_nsec * 1e-9;
        // With a tick of 4 ms, for example, a frame is 0.0207 s, which holds 10 whole transfers of
        // 2 ms; one more for the transfer under way gives a bound of 11.
        const auto bound = static_cast<std::size_t>(frame / 0.002) + 1;
        QVERIFY2(writes - writesAtClick <= bound,
                 qPrintable(QString("%1 transfers after the click").arg(writes - writesAtClick)));
        QCOMPARE(rig.form.TestState().Figures.BytesRead, rig.form.TestState().Figures.BytesWritten);
    }
};

// The test class is declared in a source file, so the code moc generates for it has to be included
// here, after the class.
APPLICATION_TEST_MAIN(WindowBehaviourTest)
#include "window_behaviour_test.moc"
