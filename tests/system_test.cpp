#include "platform/files/system.h"
#include "volumes/tmpfs.h"
#include "volumes/volume_or_none.h"

#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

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

    // The file made without a name lies in the directory its path names: a test of "/" must
    // measure the root's volume, not the current directory's. A child's root is one tmpfs of
    // the test's own and its current directory another, so the file's volume tells which
    // directory it was made in.
    void namelessFileIsMadeInItsDirectory_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("volume");
        QTest::newRow("at the root") << "/Disk Speed Test File"
                                     << "the root's";
        QTest::newRow("under the root") << "/sub/Disk Speed Test File"
                                        << "the root's";
        QTest::newRow("a name alone") << "Disk Speed Test File"
                                      << "the current directory's";
        QTest::newRow("under the current directory") << "sub/Disk Speed Test File"
                                                     << "the current directory's";
    }
    void namelessFileIsMadeInItsDirectory() {
        QFETCH(QString, path);
        QFETCH(QString, volume);
        if (::geteuid() != 0)
            QSKIP("mounting a tmpfs and making it a process's root need root");
        const std::optional<Tmpfs> root = VolumeOrNone<Tmpfs>(1 << 20);
        const std::optional<Tmpfs> current = VolumeOrNone<Tmpfs>(1 << 20);
        if (!root || !current)
            QSKIP("this machine refuses to mount a tmpfs");
        for (const Tmpfs* tmpfs : {&*root, &*current})
            QVERIFY(QDir(QString::fromStdString(tmpfs->Directory())).mkdir("sub"));
        const std::string name = path.toStdString();
        const pid_t child = ::fork();
        if (child == 0) {
            // The root moves, the current directory stays where it was.
            if (::chdir(current->Directory().c_str()) != 0 ||
                ::chroot(root->Directory().c_str()) != 0)
                ::_exit(4);
            platform::System system;
            const int handle = system.CreateNameless(name);
            struct stat file {
            }, top{}, here{};
            if (handle < 0 || ::fstat(handle, &file) != 0 || ::stat("/", &top) != 0 ||
                ::stat(".", &here) != 0)
                ::_exit(3);
            ::_exit(file.st_dev == top.st_dev ? 0 : file.st_dev == here.st_dev ? 1 : 2);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        const QStringList answers = {"the root's", "the current directory's", "another volume's",
                                     "none: the file was not made", "none: the child failed"};
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) < answers.size());
        QCOMPARE(answers[WEXITSTATUS(status)], volume);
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
