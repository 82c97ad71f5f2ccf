#include "platform/files/error.h"
#include "support/recording_list.h"
#include "support/scripted_pump.h"
#include "test_cycle/cycle.h"
#include "test_cycle/size_text.h"
#include "volumes/served_volume.h"

#include <QtTest>

#include <string>
#include <vector>

using namespace test_cycle;

namespace {

// The drive shows this much and keeps three quarters of it: what is written past its real size
// lands again on its first blocks.
const std::string kShown = "64M";
const std::string kKept = "48M";
const qint64 kKeptBytes = qint64(48) << 20;

} // namespace

// A drive that loses data fails the test, saying how much it lost and about how much it keeps;
// an honest drive of the same size passes. Both hold ext4 on a loop device, as a stick in a USB
// port would.
class CounterfeitDriveTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        const std::string missing = ServedVolume::UnavailableReason();
        if (!missing.empty())
            QSKIP(missing.c_str());
#ifndef TESTDISKSPEED_COUNTERFEIT_PLUGIN
        QSKIP("the counterfeit drive was not built: nbdkit-plugin-dev is not installed");
#endif
    }

    void readBackFindsWhatTheDriveLost_data() {
        QTest::addColumn<bool>("counterfeit");
        QTest::addColumn<int>("bufferSize");
        for (const int kb : {1, 64, 1024}) {
            QTest::addRow("counterfeit, %d KB", kb) << true << kb * 1024;
            QTest::addRow("honest, %d KB", kb) << false << kb * 1024;
        }
    }
    void readBackFindsWhatTheDriveLost() {
#ifdef TESTDISKSPEED_COUNTERFEIT_PLUGIN
        QFETCH(bool, counterfeit);
        QFETCH(int, bufferSize);
        const std::vector<std::string> server =
            counterfeit ? std::vector<std::string>{TESTDISKSPEED_COUNTERFEIT_PLUGIN,
                                                   "size=" + kShown, "kept=" + kKept}
                        : std::vector<std::string>{"memory", kShown};
        const ServedVolume volume(server);
        RecordingList list;
        ScriptedPump pump;
        platform::System system;
        DiskTest test(list, pump, system);
        test.BufferSize = bufferSize;
        const std::string path = volume.Directory() + "/" + kTestFileName;
        std::string failure;
        try {
            test.RunDiskTest(path);
        } catch (const platform::Error& error) {
            failure = error.what();
        }
        // Either way the volume took more than the counterfeit keeps, and both phases reported.
        QVERIFY2(test.Figures.BytesWritten > kKeptBytes,
                 qPrintable(QString("%1 bytes written").arg(test.Figures.BytesWritten)));
        QCOMPARE(list.lines.size(), std::size_t(8));
        if (!counterfeit) {
            QCOMPARE(QString::fromStdString(failure), QString());
            QCOMPARE(test.Figures.BytesRead, test.Figures.BytesWritten);
            return;
        }
        // Read on to the end: how much did not come back, and about what the drive keeps, which
        // is what came back as written: a little less than it keeps, where the file system has
        // blocks of its own (here the journal's 4 MiB among them).
        const ReadBackFigures& found = test.Figures.ReadBack;
        QCOMPARE(test.Figures.BytesRead, test.Figures.BytesWritten);
        QCOMPARE(found.checked, test.Figures.BytesRead);
        QVERIFY(found.misplaced > 0 && found.firstWrong >= 0 &&
                found.firstWrong < test.Figures.BytesRead);
        QCOMPARE(found.keptEstimate, test.Figures.BytesRead - found.Wrong());
        QVERIFY2(found.keptEstimate <= kKeptBytes && found.keptEstimate > kKeptBytes * 4 / 5,
                 qPrintable(QString::number(found.keptEstimate)));
        QCOMPARE(
            QString::fromStdString(failure),
            QString("Could not read file: %1: %2 of %3 did not come back as written, the first at "
                    "%4; the drive seems to keep only about %5 of the 67 MB it shows")
                .arg(QString::fromStdString(path),
                     QString::fromStdString(SizeWithBytesText(found.Wrong())),
                     QString::fromStdString(SizeText(test.Figures.BytesRead)),
                     QString::fromStdString(OffsetText(found.firstWrong)),
                     QString::fromStdString(SizeWithBytesText(found.keptEstimate))));
#endif
    }
};

QTEST_GUILESS_MAIN(CounterfeitDriveTest)
#include "counterfeit_drive_test.moc"
