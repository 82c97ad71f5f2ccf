#include "platform/system.h"

#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// The signal handler unblocks the transfer it interrupted, so that only a transfer that
// repeats itself after EINTR can complete.
volatile sig_atomic_t gSignals = 0;
int gUnblockFd = -1;
bool gUnblockByReading = false;

void OnAlarm(int) {
    ++gSignals;
    static char scratch[1 << 16];
    if (gUnblockByReading)
        (void)!::read(gUnblockFd, scratch, sizeof scratch);
    else
        (void)!::write(gUnblockFd, "x", 1);
}

} // namespace

class SystemTest : public QObject {
    Q_OBJECT

private slots:
    void interruptedTransferIsRepeated_data() {
        QTest::addColumn<bool>("writing");
        QTest::newRow("read") << false;
        QTest::newRow("write") << true;
    }
    void interruptedTransferIsRepeated() {
        QFETCH(bool, writing);
        int ends[2];
        QCOMPARE(::pipe(ends), 0);
        // A write blocks on a full pipe, a read on an empty one.
        if (writing) {
            ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
            char chunk[4096] = {};
            while (::write(ends[1], chunk, sizeof chunk) > 0) {
            }
            ::fcntl(ends[1], F_SETFL, 0);
        }
        gSignals = 0;
        gUnblockFd = writing ? ends[0] : ends[1];
        gUnblockByReading = writing;

        struct sigaction action {
        }, previous{};
        action.sa_handler = OnAlarm; // no SA_RESTART: the blocked call returns EINTR
        sigemptyset(&action.sa_mask);
        QCOMPARE(::sigaction(SIGALRM, &action, &previous), 0);
        itimerval timer{};
        timer.it_value.tv_usec = 50000;
        ::setitimer(ITIMER_REAL, &timer, nullptr);

        platform::System system;
        char byte = 'y';
        const ssize_t moved =
            writing ? system.Write(ends[1], &byte, 1) : system.Read(ends[0], &byte, 1);

        ::sigaction(SIGALRM, &previous, nullptr);
        ::close(ends[0]);
        ::close(ends[1]);
        QCOMPARE(int(gSignals), 1);
        QCOMPARE(moved, ssize_t(1));
    }

    // A routine that fails says so: a flush that failed must never pass for data on the volume.
    void routineErrorsAreReported_data() {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<int>("error");
        QTest::newRow("FlushData: fdatasync on a pipe") << "FlushData" << EINVAL;
        QTest::newRow("WaitWriteBack: sync_file_range on a pipe") << "WaitWriteBack" << ESPIPE;
        QTest::newRow("Rewind: lseek on a pipe") << "Rewind" << ESPIPE;
    }
    void routineErrorsAreReported() {
        QFETCH(QString, routine);
        QFETCH(int, error);
        int ends[2];
        QCOMPARE(::pipe(ends), 0);
        platform::System system;
        const int end = ends[1];
        const int reported = routine == "FlushData"       ? system.FlushData(end)
                             : routine == "WaitWriteBack" ? system.WaitWriteBack(end, 0, 4096)
                                                          : system.Rewind(end);
        ::close(ends[0]);
        ::close(ends[1]);
        QCOMPARE(reported, error);
    }

    void createdFileIsPrivateAndNew() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("file").toStdString();
        platform::System system;
        const int handle = system.CreateNew(path);
        QVERIFY(handle >= 0);
        struct stat info {};
        QCOMPARE(::fstat(handle, &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        system.Close(handle);
        QVERIFY(system.CreateNew(path) < 0);
        QCOMPARE(system.EntrySize(path), std::int64_t(0));
    }

    // Every size the slider offers, and sizes the allocator would hand out a few bytes into a
    // page (its large blocks start 16 bytes past a mapping's start).
    void bufferStartsOnAPage_data() {
        QTest::addColumn<int>("size");
        for (int kb = 1; kb <= 1024; kb *= 2)
            QTest::addRow("%d KB", kb) << kb * 1024;
        QTest::newRow("1 byte") << 1;
        QTest::newRow("a page and a byte") << 4097;
    }
    void bufferStartsOnAPage() {
        QFETCH(int, size);
        platform::System system;
        // Several at once, so that none merely happens to land on a boundary.
        std::vector<platform::PageBuffer> buffers;
        for (int i = 0; i < 4; ++i) {
            buffers.push_back(system.Allocate(size));
            const auto address = reinterpret_cast<std::uintptr_t>(buffers.back().get());
            QCOMPARE(address % ::sysconf(_SC_PAGESIZE), std::uintptr_t(0));
            buffers.back()[size - 1] = 1; // all of it is there
        }
    }
};

QTEST_APPLESS_MAIN(SystemTest)
#include "system_test.moc"
