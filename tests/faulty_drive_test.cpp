#include "platform/files/error.h"
#include "support/faulty_system.h"
#include "support/recording_list.h"
#include "support/scripted_pump.h"
#include "test_cycle/cycle.h"
#include "test_cycle/size_text.h"
#include "volumes/faulty_volume.h"

#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>

using namespace test_cycle;

namespace {

constexpr std::int64_t kMiB = std::int64_t(1) << 20;
constexpr std::int64_t kBlock = 4096;

// What the check should have found, worked out from the drive's own record of what it served
// wrong and refused, and where the test file lies on the drive: a block whose data came from
// another block of the file counts whole, any other block served wrong counts its bytes that
// differ; every block of the file that touches the bytes the drive cannot read is unreadable,
// and so, on a file system that keeps checksums of its data, is every block served wrong.
struct Expected {
    std::int64_t misplaced = 0, damaged = 0, first = -1, last = -1;
    std::set<std::int64_t> unreadable; // file offsets of the blocks
    std::int64_t unreadableBytes = 0;
    std::int64_t Wrong() const { return misplaced + damaged; }
    std::int64_t Lost() const { return Wrong() + unreadableBytes; }
    // The unreadable blocks are one run of the file, which reading on counts exactly.
    bool OneStretch() const {
        return unreadable.empty() || *unreadable.rbegin() - *unreadable.begin() ==
                                         static_cast<std::int64_t>(unreadable.size() - 1) * kBlock;
    }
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

// The device offset of a file offset.
std::int64_t OnDevice(const std::vector<FileExtent>& extents, std::int64_t at) {
    for (const FileExtent& extent : extents)
        if (at >= extent.file && at < extent.file + extent.length)
            return extent.device + (at - extent.file);
    return -1;
}

// The blocks of the file that hold any of the device's bytes [from, to).
std::set<std::int64_t> BlocksTouching(const std::vector<FileExtent>& extents, std::int64_t from,
                                      std::int64_t to, std::int64_t fileSize) {
    std::set<std::int64_t> blocks;
    for (const FileExtent& extent : extents) {
        const std::int64_t start = std::max(from, extent.device);
        const std::int64_t end = std::min(to, extent.device + extent.length);
        for (std::int64_t at = start; at < end; at = (at / kBlock + 1) * kBlock) {
            const std::int64_t file = extent.file + (at - extent.device);
            if (file < fileSize)
                blocks.insert(file / kBlock * kBlock);
        }
    }
    return blocks;
}

Expected ExpectedOf(const std::vector<ServedWrong>& served, const std::vector<FileExtent>& extents,
                    std::int64_t fileSize, std::set<std::int64_t> unreadable, bool checksummed) {
    // By block of the file; a block served twice is counted as it came the last time.
    std::map<std::int64_t, const ServedWrong*> blocks;
    for (const ServedWrong& block : served)
        if (const auto at = InFile(extents, block.block, fileSize))
            blocks[*at / kBlock * kBlock] = &block;
    Expected expected;
    const auto wrong = [&](std::int64_t from, std::int64_t to) {
        if (expected.first < 0)
            expected.first = from;
        expected.last = to - 1;
    };
    for (const auto& [at, block] : blocks) {
        if (checksummed) {
            unreadable.insert(at);
            continue;
        }
        const auto origin =
            block->origin == block->block ? std::nullopt : InFile(extents, block->origin, fileSize);
        if (origin) {
            const std::int64_t end = std::min(at + kBlock, fileSize);
            expected.misplaced += end - at;
            wrong(at, end);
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
    for (const std::int64_t at : unreadable)
        expected.unreadableBytes += std::min(at + kBlock, fileSize) - at;
    expected.unreadable = std::move(unreadable);
    return expected;
}

bool Covered(const WrongRanges& ranges, std::int64_t from, std::int64_t to) {
    return std::any_of(ranges.Ranges().begin(), ranges.Ranges().end(), [&](const FileRange& range) {
        return range.start <= from && to <= range.end;
    });
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The message of a read phase with these figures, word for word.
QString Failure(const std::string& path, const ReadBackFigures& found, std::int64_t written,
                std::int64_t drive) {
    QStringList sentences;
    if (found.unreadable > 0)
        sentences << QString("%1 of %2 could not be read (%3), the first at %4")
                         .arg(Text(SizeWithBytesText(found.unreadable)), Text(SizeText(written)),
                              std::strerror(found.unreadableError),
                              Text(OffsetText(found.firstUnreadable)));
    if (found.Wrong() > 0)
        sentences << QString("%1 of %2 did not come back as written, the first at %3")
                         .arg(Text(SizeWithBytesText(found.Wrong())), Text(SizeText(found.checked)),
                              Text(OffsetText(found.firstWrong)));
    QString reason = sentences.join(". ");
    if (found.keptEstimate > 0)
        reason += QString("; the drive seems to keep only about %1 of the %2 it shows")
                      .arg(Text(SizeWithBytesText(found.keptEstimate)), Text(DriveSizeText(drive)));
    return QString("Could not read file: %1: %2").arg(QString::fromStdString(path), reason);
}

// Where from at on a stretch of length bytes first lies whole in one extent of the file, at
// the same place within its block, so that it is one stretch of the drive too: the file system
// need not put a file where it put the last one. -1: nowhere.
std::int64_t WholeInOneExtent(const std::vector<FileExtent>& extents, std::int64_t at,
                              std::int64_t length) {
    for (const FileExtent& extent : extents) {
        const std::int64_t from = std::max(at, extent.file + at % kBlock);
        if (from + length <= extent.file + extent.length)
            return from;
    }
    return -1;
}

} // namespace

// On a drive that damages, misplaces, loses or cannot read data while the file system on it
// stays sound, the cycle reads on to the end and fails with exactly what the drive served wrong
// or refused: the bytes, the first, and, for a drive that keeps less than it shows, about what
// it keeps. An honest drive passes.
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
        // One switched on before reading, at the file's place: "last" (bytes 100-199 of its
        // last block damaged), "earlier MiB" (a block served from that much earlier), or
        // "unreadable AT LENGTH" (bytes from file offset AT, or from its last block, on).
        QTest::addColumn<QString>("read");
        QTest::addColumn<int>("bufferSize"); // KB
        QTest::addColumn<bool>("btrfs");     // else ext4
        QTest::addColumn<int>("drive");      // MiB
        QTest::addColumn<int>("limit");      // MiB written at most; 0: the volume is filled
        QTest::addColumn<bool>("misplaced");
        QTest::addColumn<qint64>("kept"); // what the drive keeps, when its size is to be told
        QTest::newRow("honest") << ""
                                << "" << 64 << false << 32 << 0 << false << qint64(0);
        QTest::newRow("one bit flipped at byte 2000 of one block in 256")
            << "flip 256 2000 16"
            << "" << 64 << false << 32 << 0 << false << qint64(0);
        QTest::newRow("torn writes: of one block in 10, only the first 512 bytes")
            << "torn 10 512"
            << "" << 1024 << false << 32 << 0 << false << qint64(0);
        QTest::newRow("one block in 8 kept as zeros")
            << "zeros 8"
            << "" << 1 << false << 32 << 0 << false << qint64(0);
        QTest::newRow("blocks swapped") << "swap 64"
                                        << "" << 64 << false << 32 << 0 << true << qint64(0);
        QTest::newRow("a wrap at 20 MiB and 12 KiB")
            << "wrap 20983808"
            << "" << 1024 << false << 32 << 0 << true << qint64(20983808);
        QTest::newRow("bytes 100-199 of the file's last block damaged")
            << ""
            << "last" << 4 << false << 32 << 0 << false << qint64(0);
        // A stamp that repeated every 4 MiB or more would pass these.
        QTest::newRow("a block read back from 4 MiB earlier")
            << ""
            << "earlier 4" << 64 << false << 32 << 0 << true << qint64(0);
        QTest::newRow("a block read back from 16 MiB earlier")
            << ""
            << "earlier 16" << 1024 << false << 32 << 0 << true << qint64(0);
        // Too few lost bytes, or too far from the file's ends, to be a drive that keeps less.
        QTest::newRow("3 bad sectors in one block")
            << ""
            << "unreadable 5243392 1536" << 64 << false << 32 << 0 << false << qint64(0);
        QTest::newRow("3 bad sectors across two blocks")
            << ""
            << "unreadable 5246976 1536" << 1024 << false << 32 << 0 << false << qint64(0);
        QTest::newRow("the file's first block unreadable")
            << ""
            << "unreadable 0 4096" << 1 << false << 32 << 0 << false << qint64(0);
        QTest::newRow("the file's last block unreadable")
            << ""
            << "unreadable last 4096" << 512 << false << 32 << 0 << false << qint64(0);
        QTest::newRow("64 MiB unreadable in the middle of a 256 MiB file")
            << ""
            << "unreadable 100663296 67108864" << 1024 << false << 320 << 256 << false << qint64(0);
        // Counterfeits: what is written past what they keep is gone.
        // ext4 puts a file that fills it from its second block group on and its end in the
        // first, so what these drop lies in the middle of the file, at the drive's end.
        QTest::newRow("a counterfeit keeping 448 of 512 MiB, reading 0xff")
            << "lost 469762048 255"
            << "" << 1024 << false << 512 << 0 << false << qint64(469762048);
        QTest::newRow("a counterfeit keeping 300 of 512 MiB, reading zeros")
            << "lost 314572800 0"
            << "" << 1024 << false << 512 << 0 << false << qint64(314572800);
        // btrfs finds the wrapped data by its checksums and refuses to give it back.
        QTest::newRow("btrfs on a counterfeit keeping 384 of 512 MiB that wraps")
            << "wrap 402653184"
            << "" << 1024 << true << 512 << 0 << false << qint64(402653184);
    }
    void whatTheDriveServedWrongIsCounted() {
        QFETCH(QString, fault);
        QFETCH(QString, read);
        QFETCH(int, bufferSize);
        QFETCH(bool, btrfs);
        QFETCH(int, drive);
        QFETCH(int, limit);
        QFETCH(bool, misplaced);
        QFETCH(qint64, kept);
        const FileSystem fileSystem = btrfs ? FileSystem::Btrfs : FileSystem::Ext4;
        if (const std::string missing = FaultyVolume::UnavailableReason(fileSystem);
            !missing.empty())
            QSKIP(missing.c_str());
        const std::int64_t driveSize = drive * kMiB;
        const FaultyVolume volume(driveSize, fileSystem);
        RecordingList list;
        ScriptedPump pump;
        FaultySystem system;
        DiskTest test(list, pump, system);
        test.BufferSize = bufferSize * 1024;
        test.WriteLimit = limit * kMiB;
        const std::string path = volume.Directory() + "/" + kTestFileName;
        if (!fault.isEmpty())
            volume.SwitchOn(fault.toStdString());
        // The file's place on the drive, once written; what is read back wrong is chosen there.
        std::vector<FileExtent> extents;
        std::int64_t badFrom = 0, badTo = 0; // the device's bytes it cannot read
        system.beforeReading = [&] {
            extents = FileExtents(system.createdHandle);
            // What btrfs refuses to read, the drive never serves, nor what the cycle skips: it is
            // asked for every block of the file as reading begins. Blocks that go bad later, as
            // btrfs's commits land on wrapped data, show as the cycle reads them.
            if (btrfs)
                volume.ReadFromDrive(extents);
            const std::int64_t size = test.Figures.BytesWritten;
            const std::int64_t last = (size - 1) / kBlock * kBlock;
            const QStringList words = read.split(' ');
            if (read == "last") {
                volume.SwitchOn("damage " + std::to_string(OnDevice(extents, last) + 100) + " 100");
            } else if (words[0] == "earlier") {
                const std::int64_t distance = words[1].toLongLong() * kMiB;
                const std::int64_t at = distance + 5 * kBlock;
                QVERIFY(at < size);
                volume.SwitchOn("misplace " + std::to_string(OnDevice(extents, at)) + " " +
                                std::to_string(OnDevice(extents, at - distance)));
            } else if (words[0] == "unreadable") {
                const std::int64_t length = words[2].toLongLong();
                const std::int64_t at = WholeInOneExtent(
                    extents, words[1] == "last" ? last : words[1].toLongLong(), length);
                QVERIFY2(at >= 0 && at + length <= size, "no extent holds the bad stretch");
                badFrom = OnDevice(extents, at);
                badTo = badFrom + length;
                // Bad sectors that cross into the next block of the drive cross into the next
                // block of the file.
                QCOMPARE(OnDevice(extents, at + length - 1), badTo - 1);
                volume.SwitchOn("unreadable " + std::to_string(badFrom) + " " +
                                std::to_string(length));
            }
        };
        QString failure;
        try {
            test.RunDiskTest(path);
        } catch (const platform::Error& error) {
            failure = error.what();
        }
        QVERIFY(!extents.empty());
        if (limit > 0)
            QCOMPARE(test.Figures.BytesWritten, limit * kMiB);
        else
            QVERIFY2(test.Figures.BytesWritten > driveSize / 2,
                     qPrintable(QString("%1 bytes written").arg(test.Figures.BytesWritten)));
        QCOMPARE(list.lines.size(), std::size_t(8));

        const ReadBackFigures& found = test.Figures.ReadBack;
        // Read to the end: what came is what was compared, and the rest could not be read.
        QCOMPARE(found.checked, test.Figures.BytesRead);
        QCOMPARE(found.checked + found.unreadable, test.Figures.BytesWritten);
        if (fault.isEmpty() && read.isEmpty()) {
            QCOMPARE(failure, QString());
            QCOMPARE(found.Lost(), 0);
            return;
        }
        const Expected expected =
            ExpectedOf(volume.ServedWrongly(), extents, test.Figures.BytesWritten,
                       BlocksTouching(extents, badFrom, badTo, test.Figures.BytesWritten), btrfs);
        QVERIFY(expected.Lost() > 0);
        QCOMPARE(expected.misplaced > 0, misplaced);

        QCOMPARE(found.misplaced, expected.misplaced);
        QCOMPARE(found.damaged, expected.damaged);
        QCOMPARE(found.firstWrong, expected.first);
        QCOMPARE(found.lastWrong, expected.last);

        // One bad stretch is counted exactly; where there are several, what was skipped between
        // two of them counts too, but nothing before the first or after the last.
        if (expected.OneStretch())
            QCOMPARE(found.unreadable, expected.unreadableBytes);
        else
            QVERIFY2(found.unreadable >= expected.unreadableBytes,
                     qPrintable(QString("%1 unreadable, %2 bad")
                                    .arg(found.unreadable)
                                    .arg(expected.unreadableBytes)));
        if (expected.unreadable.empty()) {
            QCOMPARE(found.firstUnreadable, -1);
            QCOMPARE(found.unreadableError, 0);
            QVERIFY(found.unreadableRanges.Ranges().empty());
        } else {
            const std::int64_t first = *expected.unreadable.begin();
            const std::int64_t end =
                std::min(*expected.unreadable.rbegin() + kBlock, test.Figures.BytesWritten);
            QCOMPARE(found.firstUnreadable, first);
            QCOMPARE(found.unreadableError, EIO);
            for (const std::int64_t at : expected.unreadable)
                QVERIFY2(
                    Covered(found.unreadableRanges, at,
                            std::min(at + kBlock, test.Figures.BytesWritten)),
                    qPrintable(QString("block %1 is not among the unreadable ranges").arg(at)));
            // Every stretch counted begins and ends with a bad block: a skip over good blocks
            // is read back to where the bad ones end.
            for (const FileRange& range : found.unreadableRanges.Ranges())
                QVERIFY2(range.start >= first && range.end <= end &&
                             expected.unreadable.count(range.start) == 1 &&
                             expected.unreadable.count((range.end - 1) / kBlock * kBlock) == 1,
                         qPrintable(
                             QString("unreadable from %1 to %2").arg(range.start).arg(range.end)));
        }
        // The drive's own word: every block of the file it refused is counted unreadable.
        if (badTo > badFrom) {
            const std::vector<std::int64_t> refused = volume.Refused();
            QVERIFY(!refused.empty());
            for (const std::int64_t block : refused)
                if (const auto at = InFile(extents, block, test.Figures.BytesWritten))
                    QVERIFY2(expected.unreadable.count(*at / kBlock * kBlock) == 1 &&
                                 Covered(found.unreadableRanges, *at, *at + 1),
                             qPrintable(QString("refused block %1 at byte %2 of the file")
                                            .arg(block)
                                            .arg(*at)));
        }

        // What the drive keeps is what came back, where the loss looks like one that keeps
        // less: at most what it keeps, a little less where the file system's own blocks are,
        // and never more than the drive's own record says came back (a stretch skipped past
        // between two bad ones counts as not read).
        if (kept > 0) {
            const std::int64_t cameBack = test.Figures.BytesWritten - expected.Lost();
            QVERIFY2(found.keptEstimate == test.Figures.BytesWritten - found.Lost() &&
                         found.keptEstimate <= cameBack && found.keptEstimate > cameBack - kMiB &&
                         found.keptEstimate <= kept && found.keptEstimate > kept * 4 / 5,
                     qPrintable(QString("%1 bytes kept by the estimate, %2 came back, %3 kept")
                                    .arg(found.keptEstimate)
                                    .arg(cameBack)
                                    .arg(kept)));
        } else {
            QCOMPARE(found.keptEstimate, 0);
        }
        QCOMPARE(failure, Failure(path, found, test.Figures.BytesWritten, driveSize));
    }
};

QTEST_GUILESS_MAIN(FaultyDriveTest)
#include "faulty_drive_test.moc"
