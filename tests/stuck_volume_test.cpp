#include "controls/directory_list.h"
#include "main_window/main_window.h"
#include "support/application_test_main.h"
#include "support/error_box_recorder.h"
#include "support/faulty_system.h"
#include "support/run_test.h"
#include "test_cycle/report_lines.h"
#include "volumes/stuck_fuse.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

namespace {

constexpr std::int64_t kLimit = 4 << 20;
// For a loaded machine: the watch needs a few seconds of a volume that does not answer.
constexpr int kMargin = 60000;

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
    // What the volume holds, hidden names of its server included.
    QStringList Left() const {
        return QDir(QString::fromStdString(fuse.Backing()))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    StuckFuse fuse;
    FaultySystem system;
    TTestDiskForm form{system};
    ErrorBoxRecorder boxes{&form};
    DirectoryList* directories = form.findChild<DirectoryList*>("TestDirectory");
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
        const test_cycle::DiskTest& state = rig.form.TestState();
        QCOMPARE(rig.list->count(), 9);
        QCOMPARE(rig.list->item(2)->text(),
                 Line(test_cycle::WriteProgressLine(state.BytesWritten)));
        QCOMPARE(rig.list->item(6)->text(), Line(test_cycle::ReadProgressLine(state.BytesRead)));
        if (whileWriting) {
            QVERIFY(state.BytesWritten < kLimit);
            QCOMPARE(state.BytesRead, state.BytesWritten);
        } else {
            QCOMPARE(state.BytesWritten, kLimit);
            QVERIFY(state.BytesRead < kLimit);
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig.Left(), QStringList(), kMargin);
    }

    // A close waits for the cycle as ever, but asks whether to leave without waiting: not
    // leaving keeps the window up, leaving closes it at once and says so to the program.
    void leavingWithoutWaiting() {
        StuckRig rig(true);
        QSignalSpy left(&rig.form, &TTestDiskForm::leftWithoutWaiting);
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
};

APPLICATION_TEST_MAIN(StuckVolumeTest)
#include "stuck_volume_test.moc"
