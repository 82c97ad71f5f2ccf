#include "controls/directory_list.h"
#include "controls/message_list_box.h"
#include "controls/test_size_box.h"
#include "main_window/main_window.h"
#include "platform/files/system.h"
#include "support/application_test_main.h"
#include "support/error_box_recorder.h"
#include "support/run_test.h"
#include "volumes/faulty_volume.h"
#include "volumes/tmpfs.h"

#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>

namespace {

constexpr qint64 kMiB = qint64(1) << 20;

QStringList Lines(const main_window::TTestDiskForm& form) {
    QStringList lines = form.findChild<controls::MessageListBox*>("MessageList")
                            ->allLines()
                            .split('\n', Qt::SkipEmptyParts);
    return lines;
}

// The window on a directory, the probe chosen in its test size box.
struct Rig {
    explicit Rig(const std::string& directory) {
        form.show();
        directories->setDirectory(QByteArray::fromStdString(directory));
        QTRY_VERIFY(size->findData(qint64(controls::TestSizeBox::kProbe)) >= 0);
        size->setFocus();
        QTest::keyClick(size, Qt::Key_End);
    }

    // The window starts in the current directory: one that stays.
    ~Rig() { QDir::setCurrent(QDir::tempPath()); }

    // Clicks Run Test; the question the window asks first, once it is up.
    QMessageBox* ClickRunTest() {
        QTest::mouseClick(form.findChild<QPushButton*>("RunTestButton"), Qt::LeftButton);
        QMessageBox* box = nullptr;
        if (!QTest::qWaitFor([&] { return (box = form.findChild<QMessageBox*>()) != nullptr; }))
            qFatal("no question came");
        return box;
    }

    platform::System system;
    main_window::TTestDiskForm form{system};
    controls::DirectoryList* directories =
        form.findChild<controls::DirectoryList*>("TestDirectory");
    controls::TestSizeBox* size = form.findChild<controls::TestSizeBox*>("TestSize");
};

QStringList LeftIn(const std::string& directory) {
    return QDir(QString::fromStdString(directory))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// The probe from the window: the last entry of the test size box, asked about before it
// writes, its progress and verdict in the list, its refusal in the error box, nothing left.
class ProbeWindowTest : public QObject {
    Q_OBJECT

private slots:
    void verdictInTheList_data() {
        QTest::addColumn<QString>("fault"); // the drive's; empty: honest
        QTest::addColumn<QString>("verdict");
        QTest::newRow("honest") << ""
                                << "No sign of a counterfeit: ";
        // Below the 95 MiB a wrap must stay under for ext4's file on this drive to show it.
        QTest::newRow("wraps at 80 of 128 MiB")
            << "wrap " + QString::number(80 * kMiB) << "The drive keeps only about ";
    }
    void verdictInTheList() {
        QFETCH(QString, fault);
        QFETCH(QString, verdict);
        if (const std::string missing = FaultyVolume::UnavailableReason(); !missing.empty())
            QSKIP(missing.c_str());
        const FaultyVolume volume(128 * kMiB);
        if (!fault.isEmpty())
            volume.SwitchOn(fault.toStdString());
        Rig rig(volume.Directory());
        // A probe runs once.
        QVERIFY(!rig.form.findChild<QCheckBox*>("RunContinuous")->isEnabled());
        const ErrorBoxRecorder boxes(&rig.form);
        QMessageBox* box = rig.ClickRunTest();
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QVERIFY2(box->text().contains("other files there can be damaged"), qPrintable(box->text()));
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        box->button(QMessageBox::Yes)->click();
        QTRY_VERIFY(rig.form.CyclesRunning());
        WaitUntilIdle(rig.form);
        QVERIFY2(boxes.seen.empty(), boxes.seen.empty() ? "" : qPrintable(boxes.seen[0].text));
        const QStringList lines = Lines(rig.form);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], "Probing for a counterfeit...");
        QVERIFY2(lines[1].startsWith(verdict), qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith("The probe wrote "), qPrintable(lines[2]));
        // The whole sentence in a box of its own: the list is too narrow for it.
        QMessageBox* said = nullptr;
        QTRY_VERIFY((said = rig.form.findChild<QMessageBox*>()) != nullptr);
        QCOMPARE(said->text(), lines[1] + "\n\n" + lines[2]);
        QCOMPARE(said->icon(),
                 verdict.startsWith("No sign") ? QMessageBox::Information : QMessageBox::Warning);
        said->button(QMessageBox::Ok)->click();
        QCOMPARE(LeftIn(volume.Directory()), QStringList{"lost+found"});
    }

    // No on the question writes nothing; Cancel during the probe ends it, its file given back.
    void declinedOrCancelled_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes, then Cancel") << true;
    }
    void declinedOrCancelled() {
        QFETCH(bool, yes);
        if (const std::string missing = FaultyVolume::UnavailableReason(); !missing.empty())
            QSKIP(missing.c_str());
        const FaultyVolume volume(128 * kMiB);
        Rig rig(volume.Directory());
        const QStringList before = Lines(rig.form);
        QMessageBox* box = rig.ClickRunTest();
        if (!yes) {
            box->button(QMessageBox::No)->click();
            QTest::qWait(200);
            QVERIFY(!rig.form.CyclesRunning());
            QCOMPARE(Lines(rig.form), before);
            return;
        }
        box->button(QMessageBox::Yes)->click();
        QTRY_VERIFY(rig.form.CyclesRunning());
        QTest::mouseClick(rig.form.findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
        WaitUntilIdle(rig.form);
        QCOMPARE(Lines(rig.form).last(), "The probe was cancelled.");
        QCOMPARE(LeftIn(volume.Directory()), QStringList{"lost+found"});
    }

    // A probe runs once, and is chosen each time anew: a new window starts where the sizes do.
    void chosenEachTime() {
        {
            Rig rig(QDir::tempPath().toStdString());
            auto* continuous = rig.form.findChild<QCheckBox*>("RunContinuous");
            QCOMPARE(rig.size->currentText(), "Probe for a counterfeit");
            QVERIFY(!continuous->isEnabled());
            QTest::keyClick(rig.size, Qt::Key_Home);
            QVERIFY(continuous->isEnabled());
            QTest::keyClick(rig.size, Qt::Key_End);
        }
        platform::System system;
        main_window::TTestDiskForm again{system};
        const auto* size = again.findChild<controls::TestSizeBox*>("TestSize");
        QCOMPARE(size->currentText(), "Fill the volume");
        QVERIFY(again.findChild<QCheckBox*>("RunContinuous")->isEnabled());
    }

    // Where the probe cannot work, the error box says why and points to the full test.
    void refusalInTheErrorBox() {
        if (const std::string why = Tmpfs::UnavailableReason(); !why.empty())
            QSKIP(why.c_str());
        const Tmpfs memory(64 * kMiB);
        Rig rig(memory.Directory());
        const ErrorBoxRecorder boxes(&rig.form);
        rig.ClickRunTest()->button(QMessageBox::Yes)->click();
        QTRY_COMPARE(boxes.seen.size(), std::size_t(1));
        WaitUntilIdle(rig.form);
        QVERIFY2(boxes.seen[0].text.startsWith("Cannot probe ") &&
                     boxes.seen[0].text.contains("run the full test"),
                 qPrintable(boxes.seen[0].text));
        QCOMPARE(LeftIn(memory.Directory()), QStringList());
    }
};

APPLICATION_TEST_MAIN(ProbeWindowTest)
#include "probe_window_test.moc"
