#include "support/recording_list.h"
#include "support/scripted_pump.h"
#include "test_cycle/cycle.h"
#include "test_cycle/read_ahead.h"
#include "volumes/ext4_image.h"
#include "volumes/page_cache.h"
#include "volumes/watched_cycle.h"

#include <QtTest>

#include <memory>

using namespace test_cycle;

namespace {

// Several times the largest window, so that a cache that keeps the file shows.
const std::int64_t kFileSize = std::int64_t(256) << 20;
// Room for the file beside ext4's journal, inode tables and reserve.
const std::int64_t kVolumeSize = kFileSize * 3 / 2;

} // namespace

// How much of the test file a cycle leaves in the page cache, on an ext4 volume of its own:
// the build tree's file system may be in memory, nearly full, or read far ahead.
class PageCacheTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Ext4Image> image_;
    std::int64_t kernelReadAhead_ = 0;

private slots:
    void initTestCase() {
        const std::string reason = Ext4Image::UnavailableReason();
        if (!reason.empty())
            QSKIP(("the page cache is watched on an ext4 volume of its own: " + reason).c_str());
        try {
            image_ = std::make_unique<Ext4Image>(kVolumeSize);
        } catch (const std::exception& error) {
            QFAIL(error.what());
        }
        kernelReadAhead_ = KernelReadAhead(image_->Directory());
        QVERIFY2(kernelReadAhead_ >= 0, "the volume's read-ahead is not to be found in /sys");
    }
    void cleanupTestCase() { image_.reset(); }

    void cacheHoldsAFewWindowsAtMost_data() {
        QTest::addColumn<int>("bufferSize");
        QTest::newRow("64 KB") << 64 * 1024;
        QTest::newRow("1024 KB") << 1024 * 1024;
    }
    void cacheHoldsAFewWindowsAtMost() {
        QFETCH(int, bufferSize);
        QTemporaryDir dir(QString::fromStdString(image_->Directory()) + "/page-cache-XXXXXX");
        RecordingList list;
        ScriptedPump events;
        WatchedSystem system;
        WatchingPump pump(events, system);
        DiskTest test(list, pump, system);
        test.BufferSize = bufferSize;
        test.WriteLimit = kFileSize;
        std::int64_t writeWindow = 0;
        std::int64_t readWindow = 0;
        pump.onProcess = [&] {
            writeWindow = std::max(writeWindow, test.Figures.WriteBehindWindow);
            readWindow = std::max(readWindow, test.Figures.ReadAheadWindow);
        };
        test.RunDiskTest(dir.filePath("Disk Speed Test File").toStdString());
        QCOMPARE(test.Figures.BytesRead, kFileSize);

        const auto figures = [](const char* phase, std::int64_t cached, std::int64_t window,
                                std::int64_t bound) {
            return QString("%1: %2 KiB of the test file cached, window %3 KiB, bound %4 KiB")
                .arg(phase)
                .arg(cached >> 10)
                .arg(window >> 10)
                .arg(bound >> 10);
        };
        const std::int64_t keptBound = WriteKeptBound(writeWindow, bufferSize);
        QVERIFY2(
            system.peakWriteKept <= keptBound,
            qPrintable(figures("writing, kept", system.peakWriteKept, writeWindow, keptBound)));
        const std::int64_t writeBound = WriteCacheBound(writeWindow, bufferSize);
        QVERIFY2(system.peakWriteCache <= writeBound,
                 qPrintable(figures("writing", system.peakWriteCache, writeWindow, writeBound)));
        // The read phase starts at the window the write phase ended with.
        const bool ownReadAhead = test.Figures.WriteBehindWindow < ReadAhead::kOwnBelow;
        const std::int64_t readBound =
            ReadCacheBound(readWindow, bufferSize, ownReadAhead, kernelReadAhead_);
        QVERIFY2(system.peakReadCache <= readBound,
                 qPrintable(figures("reading", system.peakReadCache, readWindow, readBound)));
    }
};

QTEST_GUILESS_MAIN(PageCacheTest)
#include "page_cache_test.moc"
