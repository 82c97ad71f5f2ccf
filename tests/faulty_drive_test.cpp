#include "platform/error.h"
#include "support/faulty_system.h"
#include "support/recording_list.h"
#include "support/scripted_pump.h"
#include "test_cycle/cycle.h"
#include "volumes/faulty_volume.h"

#include <QtTest>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

using namespace test_cycle;

namespace {

constexpr std::int64_t kDrive = std::int64_t(32) << 20;
constexpr std::int64_t kBlock = 4096;

// What the check should have found, worked out from the drive's own record of what it served
// wrong and where the test file lies on the drive: a block whose data came from another block of
// the file counts whole, any other block served wrong counts its bytes that differ.
struct Expected {
    std::int64_t misplaced = 0, damaged = 0, first = -1, last = -1, kept = 0;
    std::int64_t Wrong() const { return misplaced + damaged; }
};

// The file offset of a device offset; nothing outside the file.
std::optional<std::int64_t> InFile(const std::vector<FileExtent>& extents, std::int64_t device,
                                   std::int64_t fileSize) {
    for (const FileExtent& extent : extents)
        if (device >= extent.device && device < extent.device + extent.length) {
            const std::int64_t at = extent.file + (device - extent.device);
            return at < fileSize ? std::optional<std::int64_t>(at) : std::nullopt;
        }
    return std::nullopt;
}

Expected ExpectedOf(const std::vector<ServedWrong>& served, const std::vector<FileExtent>& extents,
                    std::int64_t fileSize) {
    // By block of the file; a block served twice is counted as it came the last time.
    std::map<std::int64_t, const ServedWrong*> blocks;
    for (const ServedWrong& block : served)
        if (const auto at = InFile(extents, block.block, fileSize))
            blocks[*at] = &block;
    Expected expected;
    bool later = false, earlier = false;
    const auto wrong = [&](std::int64_t from, std::int64_t to) {
        if (expected.first < 0)
            expected.first = from;
        expected.last = to - 1;
    };
    for (const auto& [at, block] : blocks) {
        const auto origin =
            block->origin == block->block ? std::nullopt : InFile(extents, block->origin, fileSize);
        if (origin) {
            const std::int64_t end = std::min(at + kBlock, fileSize);
            expected.misplaced += end - at;
            wrong(at, end);
            (*origin > at ? later : earlier) = true;
            continue;
        }
        for (const auto& [start, end] : block->differ) {
            const std::int64_t from = at + (start - block->block);
            const std::int64_t to = std::min(at + (end - block->block), fileSize);
            if (from >= to)
                continue;
            expected.damaged += to - from;
            wrong(from, to);
        }
    }
    if (later && !earlier)
        expected.kept = fileSize - expected.Wrong();
    return expected;
}

QString Failure(const std::string& path, const Expected& expected, std::int64_t checked) {
    QString reason = QString("%1 of %2 bytes did not come back as written, the first at byte %3")
                         .arg(expected.Wrong())
                         .arg(checked)
                         .arg(expected.first);
    if (expected.kept > 0)
        reason += QString("; the drive seems to keep only about %1 bytes").arg(expected.kept);
    return QString("Could not read file: %1: %2").arg(QString::fromStdString(path), reason);
}

// The device offset of a file offset.
std::int64_t OnDevice(const std::vector<FileExtent>& extents, std::int64_t at) {
    for (const FileExtent& extent : extents)
        if (at >= extent.file && at < extent.file + extent.length)
            return extent.device + (at - extent.file);
    return -1;
}

} // namespace

// On a drive that damages or misplaces data while ext4 on it stays sound, the cycle reads on to
// the end and fails with exactly what the drive served wrong: the bytes, the first, and, for a
// drive that wraps, what came back right. An honest drive passes.
class FaultyDriveTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        const std::string missing = FaultyVolume::UnavailableReason();
        if (!missing.empty())
            QSKIP(missing.c_str());
    }

    void whatTheDriveServedWrongIsCounted_data() {
        QTest::addColumn<QString>("fault"); // the drive's, before the cycle
        QTest::addColumn<QString>("read");  // one switched on before reading, at the file's
        QTest::addColumn<int>("bufferSize");
        QTest::addColumn<bool>("misplaced");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("honest") << ""
                                << "" << 64 << false << false;
        QTest::newRow("one bit flipped at byte 2000 of one block in 256")
            << "flip 256 2000 16"
            << "" << 64 << false << false;
        QTest::newRow("torn writes: of one block in 10, only the first 512 bytes")
            << "torn 10 512"
            << "" << 1024 << false << false;
        QTest::newRow("one block in 8 kept as zeros") << "zeros 8"
                                                      << "" << 1 << false << false;
        QTest::newRow("blocks swapped") << "swap 64"
                                        << "" << 64 << true << false;
        QTest::newRow("a wrap at 20 MiB and 12 KiB") << "wrap 20983808"
                                                     << "" << 1024 << true << true;
        QTest::newRow("bytes 100-199 of the file's last block damaged")
            << ""
            << "last" << 4 << false << false;
        // A stamp that repeated every 4 MiB or more would pass these.
        QTest::newRow("a block read back from 4 MiB earlier") << ""
                                                              << "earlier 4" << 64 << true << false;
        QTest::newRow("a block read back from 16 MiB earlier")
            << ""
            << "earlier 16" << 1024 << true << false;
    }
    void whatTheDriveServedWrongIsCounted() {
        QFETCH(QString, fault);
        QFETCH(QString, read);
        QFETCH(int, bufferSize);
        QFETCH(bool, misplaced);
        QFETCH(bool, wraps);
        const FaultyVolume volume(kDrive);
        RecordingList list;
        ScriptedPump pump;
        FaultySystem system;
        DiskTest test(list, pump, system);
        test.BufferSize = bufferSize * 1024;
        const std::string path = volume.Directory() + "/" + kTestFileName;
        if (!fault.isEmpty())
            volume.SwitchOn(fault.toStdString());
        // The file's place on the drive, once written; what is read back wrong is chosen there.
        std::vector<FileExtent> extents;
        system.beforeReading = [&] {
            extents = FileExtents(system.createdHandle);
            const std::int64_t size = test.BytesWritten;
            if (read == "last") {
                const std::int64_t last = (size - 1) / kBlock * kBlock;
                volume.SwitchOn("damage " + std::to_string(OnDevice(extents, last) + 100) + " 100");
            } else if (read.startsWith("earlier")) {
                const std::int64_t distance = std::int64_t(read.mid(8).toInt()) << 20;
                const std::int64_t at = distance + 5 * kBlock;
                QVERIFY(at < size);
                volume.SwitchOn("misplace " + std::to_string(OnDevice(extents, at)) + " " +
                                std::to_string(OnDevice(extents, at - distance)));
            }
        };
        QString failure;
        try {
            test.RunDiskTest(path);
        } catch (const platform::Error& error) {
            failure = error.what();
        }
        QVERIFY(!extents.empty());
        QVERIFY2(test.BytesWritten > kDrive / 2,
                 qPrintable(QString("%1 bytes written").arg(test.BytesWritten)));
        QCOMPARE(test.BytesRead, test.BytesWritten);
        QCOMPARE(list.lines.size(), std::size_t(8));

        const Expected expected = ExpectedOf(volume.ServedWrongly(), extents, test.BytesWritten);
        const ReadBackFigures& found = test.ReadBack;
        QCOMPARE(found.checked, test.BytesRead);
        if (fault.isEmpty() && read.isEmpty()) {
            QCOMPARE(failure, QString());
            QCOMPARE(found.Wrong(), 0);
            return;
        }
        QVERIFY(expected.Wrong() > 0);
        QCOMPARE(expected.misplaced > 0, misplaced);
        QCOMPARE(expected.kept > 0, wraps);
        QCOMPARE(failure, Failure(path, expected, test.BytesRead));
        QCOMPARE(found.misplaced, expected.misplaced);
        QCOMPARE(found.damaged, expected.damaged);
        QCOMPARE(found.firstWrong, expected.first);
        QCOMPARE(found.lastWrong, expected.last);
        QCOMPARE(found.keptEstimate, expected.kept);
    }
};

QTEST_GUILESS_MAIN(FaultyDriveTest)
#include "faulty_drive_test.moc"
