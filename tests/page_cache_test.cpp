#include "support/recording_list.h"
#include "support/scripted_pump.h"
#include "test_cycle/cycle.h"
#include "volumes/ext4_image.h"
#include "volumes/watched_cycle.h"

#include <QtTest>

#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <memory>

using namespace test_cycle;

namespace {

// Several times the largest window, so that a cache that keeps the file shows.
const std::int64_t kFileSize = std::int64_t(256) << 20;

bool DiskBacked(const QString& directory) {
    struct statfs volume {};
    return ::statfs(directory.toLocal8Bit().constData(), &volume) == 0 &&
           volume.f_type != TMPFS_MAGIC && volume.f_type != RAMFS_MAGIC;
}

} // namespace

// How much of the test file a cycle leaves in the page cache, on ext4.
class PageCacheTest : public QObject {
    Q_OBJECT

    QString directory_;
    std::unique_ptr<Ext4Image> image_;

private slots:
    void initTestCase() {
        directory_ = QDir::currentPath();
        if (DiskBacked(directory_))
            return;
        // The build tree is in memory: an ext4 image on a loop device stands in for a disk.
        const std::string reason = Ext4Image::UnavailableReason();
        if (!reason.empty())
            QSKIP(("the build tree is not on a disk-backed file system and " + reason).c_str());
        try {
            image_ = std::make_unique<Ext4Image>(kFileSize * 2);
        } catch (const std::exception& error) {
            QFAIL(error.what());
        }
        directory_ = QString::fromStdString(image_->Directory());
    }
    void cleanupTestCase() { image_.reset(); }

    void cacheHoldsAFewWindowsAtMost_data() {
        QTest::addColumn<int>("bufferSize");
        QTest::newRow("64 KB") << 64 * 1024;
        QTest::newRow("1024 KB") << 1024 * 1024;
    }
    void cacheHoldsAFewWindowsAtMost() {
        QFETCH(int, bufferSize);
        QTemporaryDir dir(directory_ + "/page-cache-XXXXXX");
        RecordingList list;
        ScriptedPump events;
        WatchedSystem system;
        WatchingPump pump(events, system);
        DiskTest test(list, pump, system);
        test.BufferSize = bufferSize;
        test.WriteLimit = kFileSize;
        std::int64_t window = 0;
        pump.onProcess = [&] {
            window = std::max(window, test.WriteBehindWindow());
        };
        test.RunDiskTest(dir.filePath("Disk Speed Test File").toStdString());
        QCOMPARE(test.BytesRead, kFileSize);

        const QString figures = QString("%1 KiB of the test file cached, window %2 KiB")
                                    .arg(system.peakWriteCache >> 10)
                                    .arg(window >> 10);
        QVERIFY2(system.peakWriteCache <= WriteCacheBound(window, bufferSize),
                 qPrintable("writing: " + figures));
        const QString reading = QString("reading: %1 KiB of the test file cached, window %2 KiB")
                                    .arg(system.peakReadCache >> 10)
                                    .arg(window >> 10);
        QVERIFY2(system.peakReadCache <= window, qPrintable(reading));
    }
};

QTEST_GUILESS_MAIN(PageCacheTest)
#include "page_cache_test.moc"
