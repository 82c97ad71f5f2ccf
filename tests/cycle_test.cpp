#include "platform/error.h"
#include "support/faulty_system.h"
#include "support/recording_list.h"
#include "support/scripted_pump.h"
#include "test_cycle/cycle.h"
#include "test_cycle/report_lines.h"

#include <QtTest>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <thread>

using namespace test_cycle;
using Lines = std::vector<std::string>;

Q_DECLARE_METATYPE(Lines)

namespace {

const char kFileName[] = "Disk Speed Test File";

// One cycle's surroundings: a list, a pump, the file routines and a fresh directory. Every
// cycle here runs on a volume of bounded capacity, so a fault cannot fill the real disk.
struct Rig {
    explicit Rig(int bufferSize = 4096, std::int64_t capacity = 1 << 20,
                 const QString& parent = QDir::tempPath())
        : dir(parent + "/disk-test-XXXXXX"), path(dir.filePath(kFileName).toStdString()) {
        system.capacity = capacity;
        test.BufferSize = bufferSize;
        test.ProgressInterval = 0; // an update after every transfer, as without pacing
    }

    void Run() {
        test.BytesWritten = 0;
        test.BytesRead = 0;
        test.RunDiskTest(path);
    }

    bool FileExists() const { return QFileInfo::exists(QString::fromStdString(path)); }

    // The eight lines of a cycle; a phase without a progress update keeps its spacer.
    Lines Expected(const std::string& writeProgress, const std::string& readProgress) const {
        return {kSpacerLine,
                writeProgress,
                ElapsedLine(test.WriteTime),
                RateLine(test.BytesWritten, test.WriteTime),
                kSpacerLine,
                readProgress,
                ElapsedLine(test.ReadTime),
                RateLine(test.BytesRead, test.ReadTime)};
    }

    RecordingList list;
    ScriptedPump pump;
    FaultySystem system;
    DiskTest test{list, pump, system};
    QTemporaryDir dir;
    std::string path;
};

std::string Progress(bool writing, qint64 bytes) {
    if (bytes < 0)
        return kSpacerLine;
    return writing ? WriteProgressLine(bytes) : ReadProgressLine(bytes);
}

// What an entry and whatever it points to look like, to show that nothing touched them.
QString Snapshot(const QString& path) {
    struct stat entry {};
    if (::lstat(path.toLocal8Bit().constData(), &entry) != 0)
        return "missing";
    QFileInfo info(path);
    QString text = QString("mode %1 mtime %2.%3 link '%4'")
                       .arg(entry.st_mode)
                       .arg(entry.st_mtim.tv_sec)
                       .arg(entry.st_mtim.tv_nsec)
                       .arg(info.symLinkTarget());
    QFile file(info.canonicalFilePath());
    if (info.exists() && !info.isDir() && file.open(QIODevice::ReadOnly))
        text += " data " + file.readAll().toHex() +
                QString(" target mtime %1").arg(info.lastModified().toMSecsSinceEpoch());
    return text;
}

void WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray ReadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct ChildCycle {
    bool ran = false;
    qint64 written = -1;
    qint64 read = -1;
    bool fileLeft = true;
    QStringList lines;
};

// Runs one cycle with a real platform in a child process, optionally under a file-size limit,
// and reports what the child saw.
ChildCycle RunInChild(const std::string& path, int bufferSize, rlim_t sizeLimit) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (sizeLimit != RLIM_INFINITY) {
            const rlimit limit{sizeLimit, sizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        RecordingList list;
        ScriptedPump pump;
        platform::System system;
        DiskTest test(list, pump, system);
        test.BufferSize = bufferSize;
        try {
            test.RunDiskTest(path);
        } catch (...) {
            ::_exit(2);
        }
        std::string report = std::to_string(test.BytesWritten) + "\n" +
                             std::to_string(test.BytesRead) + "\n" +
                             (::access(path.c_str(), F_OK) == 0 ? "left" : "gone") + "\n";
        for (const std::string& line : list.lines)
            report += line + "\n";
        (void)!::write(pipeEnds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray output;
    char chunk[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        output.append(chunk, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ChildCycle result;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return result;
    QStringList lines = QString::fromLatin1(output).split('\n');
    lines.removeLast();
    result.ran = true;
    result.written = lines.takeFirst().toLongLong();
    result.read = lines.takeFirst().toLongLong();
    result.fileLeft = lines.takeFirst() == "left";
    result.lines = lines;
    return result;
}

void VerifyWholeCycle(const ChildCycle& cycle, qint64 expectedBytes, qint64 progressFigure) {
    QVERIFY2(cycle.ran, "the cycle did not finish in the child");
    QCOMPARE(cycle.written, expectedBytes);
    QCOMPARE(cycle.read, expectedBytes);
    QVERIFY(!cycle.fileLeft);
    QCOMPARE(cycle.lines.size(), 8);
    QCOMPARE(cycle.lines[1], QString::fromStdString(WriteProgressLine(progressFigure)));
    QCOMPARE(cycle.lines[5], QString::fromStdString(ReadProgressLine(progressFigure)));
}

} // namespace

class CycleTest : public QObject {
    Q_OBJECT

private slots:
    void fullCycle_data() {
        QTest::addColumn<int>("bufferSize");
        QTest::addColumn<qint64>("capacity");
        QTest::addColumn<qint64>("shownWritten"); // -1: no progress line
        QTest::addColumn<qint64>("shownRead");
        QTest::newRow("whole buffers, then the volume is full")
            << 4096 << qint64(40960) << qint64(40960) << qint64(40960);
        QTest::newRow("a partial last write keeps the last figure shown")
            << 65536 << qint64(1000000) << qint64(983040) << qint64(983040);
        QTest::newRow("less than one buffer: no progress line")
            << 65536 << qint64(1000) << qint64(-1) << qint64(-1);
        QTest::newRow("the first write fails") << 4096 << qint64(0) << qint64(0) << qint64(0);
    }
    void fullCycle() {
        QFETCH(int, bufferSize);
        QFETCH(qint64, capacity);
        QFETCH(qint64, shownWritten);
        QFETCH(qint64, shownRead);
        Rig rig(bufferSize, capacity);
        rig.Run();
        QCOMPARE(rig.test.BytesWritten, capacity);
        QCOMPARE(rig.test.BytesRead, capacity);
        QCOMPARE(rig.list.lines,
                 rig.Expected(Progress(true, shownWritten), Progress(false, shownRead)));
        QVERIFY(!rig.FileExists());
        QVERIFY(!rig.test.Buffer);
        QVERIFY(!rig.test.Cancelled);
    }

    void fileSizeLimitEndsWritePhase() {
        QTemporaryDir dir;
        const ChildCycle cycle = RunInChild(dir.filePath(kFileName).toStdString(), 65536, 1000000);
        VerifyWholeCycle(cycle, 1000000, 983040);
    }

    void fullTmpfsEndsWritePhase() {
        if (::geteuid() != 0)
            QSKIP(
                "mounting a small tmpfs needs root; the file-size limit test covers a short write");
        QTemporaryDir dir;
        const QByteArray mountPoint = dir.path().toLocal8Bit();
        if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=1m") != 0)
            QSKIP("this machine refuses to mount a tmpfs");
        const ChildCycle cycle =
            RunInChild(mountPoint.toStdString() + "/" + kFileName, 49152, RLIM_INFINITY);
        ::umount(mountPoint.constData());
        VerifyWholeCycle(cycle, 1 << 20, 1 << 20);
    }

    void existingEntryIsRefused_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind :
             {"empty file", "file with data", "directory", "link to a file", "dangling link"})
            QTest::newRow(kind) << kind;
    }
    void existingEntryIsRefused() {
        QFETCH(QString, kind);
        Rig rig;
        const QString path = QString::fromStdString(rig.path);
        const QString elsewhere = rig.dir.filePath("elsewhere");
        if (kind == "empty file")
            WriteFile(path, {});
        else if (kind == "file with data")
            WriteFile(path, "keep me");
        else if (kind == "directory")
            QVERIFY(QDir(rig.dir.path()).mkdir(kFileName));
        else if (kind == "link to a file") {
            WriteFile(elsewhere, "keep me too");
            QVERIFY(QFile::link(elsewhere, path));
        } else
            QVERIFY(QFile::link(rig.dir.filePath("nowhere"), path));
        const QString before = Snapshot(path);
        const QString targetBefore = Snapshot(elsewhere);

        QVERIFY_THROWS_EXCEPTION(platform::Error, rig.Run());
        try {
            rig.Run();
        } catch (const platform::Error& error) {
            QCOMPARE(QString(error.what()), "Could not create file: " + path);
        }
        QCOMPARE(Snapshot(path), before);
        QCOMPARE(Snapshot(elsewhere), targetBefore);
        QCOMPARE(rig.list.lines.size(), size_t(4));
        QVERIFY(!QFileInfo::exists(rig.dir.filePath("nowhere")));
        QVERIFY(!rig.test.Buffer);
    }

    void entryAppearingAfterTheCheckIsNotTruncated() {
        Rig rig;
        const QString path = QString::fromStdString(rig.path);
        rig.system.afterEntrySize = [&] {
            WriteFile(path, "arrived late");
        };
        QVERIFY_THROWS_EXCEPTION(platform::Error, rig.Run());
        QCOMPARE(ReadFile(rig.path), QByteArray("arrived late"));
        QCOMPARE(rig.list.lines, Lines(2, kSpacerLine));
    }

    void uncreatableFile_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("missing directory") << "missing";
        QTest::newRow("through an ordinary file") << "plain";
        QTest::newRow("file system that takes no files") << "/proc";
    }
    void uncreatableFile() {
        QFETCH(QString, where);
        Rig rig;
        WriteFile(rig.dir.filePath("plain"), "x");
        const QStringList before = QDir(rig.dir.path()).entryList(QDir::AllEntries | QDir::System);
        const QString dir = where.startsWith('/') ? where : rig.dir.filePath(where);
        const std::string path = (dir + "/" + kFileName).toStdString();
        try {
            rig.test.RunDiskTest(path);
            QFAIL("the cycle ran without its file");
        } catch (const platform::Error& error) {
            QCOMPARE(std::string(error.what()), "Could not create file: " + path);
        }
        QCOMPARE(QDir(rig.dir.path()).entryList(QDir::AllEntries | QDir::System), before);
        QCOMPARE(rig.list.lines, Lines(2, kSpacerLine));
    }

    void cancel_data() {
        QTest::addColumn<bool>("cancelledBefore");
        QTest::addColumn<int>("cancelAtWritten"); // buffers; 0: no cancel while writing
        QTest::addColumn<int>("cancelAtRead");
        QTest::addColumn<int>("buffersWritten");
        QTest::addColumn<int>("buffersRead");
        QTest::addColumn<bool>("cancelledAfter");
        QTest::newRow("already cancelled: one buffer") << true << 0 << 0 << 1 << 1 << false;
        QTest::newRow("while writing: all of it read back") << false << 3 << 0 << 3 << 3 << false;
        QTest::newRow("while reading: the flag stays set") << false << 0 << 2 << 8 << 2 << true;
    }
    void cancel() {
        QFETCH(bool, cancelledBefore);
        QFETCH(int, cancelAtWritten);
        QFETCH(int, cancelAtRead);
        QFETCH(int, buffersWritten);
        QFETCH(int, buffersRead);
        QFETCH(bool, cancelledAfter);
        const int size = 4096;
        Rig rig(size, 8 * size);
        rig.test.Cancelled = cancelledBefore;
        rig.pump.onProcess = [&] {
            if (rig.test.BytesRead == 0 && rig.test.BytesWritten == cancelAtWritten * size)
                rig.test.Cancelled = true;
            if (rig.test.BytesRead > 0 && rig.test.BytesRead == cancelAtRead * size)
                rig.test.Cancelled = true;
        };
        rig.Run();
        QCOMPARE(rig.test.BytesWritten, qint64(buffersWritten) * size);
        QCOMPARE(rig.test.BytesRead, qint64(buffersRead) * size);
        QCOMPARE(rig.test.Cancelled, cancelledAfter);
        QCOMPARE(rig.list.lines, rig.Expected(WriteProgressLine(rig.test.BytesWritten),
                                              ReadProgressLine(rig.test.BytesRead)));
        QVERIFY(!rig.FileExists());
    }

    void writeLimitEndsWritePhase_data() {
        QTest::addColumn<int>("bufferSize");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("capacity");
        QTest::addColumn<qint64>("written");
        QTest::newRow("a whole number of buffers")
            << (1 << 20) << qint64(4 << 20) << qint64(8 << 20) << qint64(4 << 20);
        QTest::newRow("ends after the transfer that reaches it")
            << 65536 << qint64(100 << 10) << qint64(1 << 20) << qint64(128 << 10);
        QTest::newRow("the volume fills first")
            << 65536 << qint64(64 << 20) << qint64(1 << 20) << qint64(1 << 20);
    }
    void writeLimitEndsWritePhase() {
        QFETCH(int, bufferSize);
        QFETCH(qint64, limit);
        QFETCH(qint64, capacity);
        QFETCH(qint64, written);
        Rig rig(bufferSize, capacity);
        rig.system.countOnly = true;
        rig.test.WriteLimit = limit;
        rig.Run();
        QCOMPARE(rig.test.BytesWritten, written);
        QCOMPARE(rig.test.BytesRead, written);
        QVERIFY(!rig.test.Cancelled);
    }

    void failingReadEndsReadPhase() {
        Rig rig(4096, 5 * 4096);
        rig.system.readFailsAfter = 2 * 4096;
        rig.Run();
        QCOMPARE(rig.test.BytesRead, qint64(2 * 4096));
        QCOMPARE(rig.list.lines,
                 rig.Expected(WriteProgressLine(5 * 4096), ReadProgressLine(2 * 4096)));
        QVERIFY(!rig.FileExists());
    }

    void failingReopenRemovesFile() {
        Rig rig(4096, 3 * 4096);
        rig.system.reopenFails = true;
        try {
            rig.Run();
            QFAIL("a failed reopen went unreported");
        } catch (const platform::Error& error) {
            QCOMPARE(std::string(error.what()), "Could not open file: " + rig.path);
        }
        Lines expected = rig.Expected(WriteProgressLine(3 * 4096), kSpacerLine);
        expected.resize(6);
        QCOMPARE(rig.list.lines, expected);
        QVERIFY(!rig.FileExists());
        QVERIFY(!rig.test.Buffer);
    }

    void exceptionDuringPhase_data() {
        QTest::addColumn<bool>("inWritePhase");
        QTest::addColumn<bool>("fromPump");
        QTest::newRow("list refuses a write progress line") << true << false;
        QTest::newRow("list refuses a read progress line") << false << false;
        QTest::newRow("handler throws while writing") << true << true;
        QTest::newRow("handler throws while reading") << false << true;
    }
    void exceptionDuringPhase() {
        QFETCH(bool, inWritePhase);
        QFETCH(bool, fromPump);
        const int size = 4096;
        Rig rig(size, 4 * size);
        if (fromPump) {
            rig.pump.onProcess = [&] {
                if ((inWritePhase ? rig.test.BytesWritten : rig.test.BytesRead) == 2 * size)
                    throw std::runtime_error("handler failed");
            };
        } else {
            rig.list.refusedLine =
                inWritePhase ? WriteProgressLine(2 * size) : ReadProgressLine(2 * size);
        }
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, rig.Run());
        const double elapsed = inWritePhase ? rig.test.WriteTime : rig.test.ReadTime;
        const std::int64_t bytes = inWritePhase ? rig.test.BytesWritten : rig.test.BytesRead;
        QCOMPARE(bytes, qint64(2 * size));
        const Lines ends(rig.list.lines.end() - 2, rig.list.lines.end());
        QCOMPARE(ends, Lines({ElapsedLine(elapsed), RateLine(bytes, elapsed)}));
        // A refused progress line leaves the list one line short: the old one was already deleted.
        QCOMPARE(rig.list.lines.size(), size_t((inWritePhase ? 4 : 8) - (fromPump ? 0 : 1)));
        QVERIFY(!rig.FileExists());
        QVERIFY(!rig.test.Buffer);
    }

    void outOfMemoryLeavesListAlone() {
        Rig rig;
        rig.list.lines = {kStartLine};
        rig.system.allocationFails = true;
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, rig.Run());
        QCOMPARE(rig.list.lines, Lines{kStartLine});
        QVERIFY(rig.system.calls.empty());
    }

    void writeTimeIncludesFlushing() {
        Rig rig(65536, 4 * 65536);
        rig.system.afterFlush = [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        };
        rig.Run();
        QVERIFY2(rig.test.WriteTime * 86400 >= 0.2, "flushing was not timed");
        const std::vector<std::string> order(rig.system.calls.begin(),
                                             rig.system.calls.begin() + 3);
        QCOMPARE(order, Lines({"CreateNew", "FlushData", "Close"}));
    }

    void readComesFromTheVolume() {
        // tmpfs keeps files in the page cache itself; a disk-backed build tree is needed.
        Rig rig(65536, 4 << 20, QDir::currentPath());
        struct statfs volume {};
        if (::statfs(rig.dir.path().toLocal8Bit().constData(), &volume) != 0 ||
            volume.f_type == TMPFS_MAGIC || volume.f_type == RAMFS_MAGIC)
            QSKIP("the build tree is not on a disk-backed file system");
        long resident = -1;
        rig.system.beforeFirstRead = [&] {
            const int handle = ::open(rig.path.c_str(), O_RDONLY);
            const size_t length = 4 << 20;
            void* map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, handle, 0);
            std::vector<unsigned char> pages(length / ::sysconf(_SC_PAGESIZE));
            if (map != MAP_FAILED && ::mincore(map, length, pages.data()) == 0)
                resident = std::count_if(pages.begin(), pages.end(), [](auto p) { return p & 1; });
            ::munmap(map, length);
            ::close(handle);
        };
        rig.Run();
        QCOMPARE(resident, 0L);
    }

    void countsPastTwoGigabytes() {
        const std::int64_t total = (std::int64_t(1) << 31) + (1 << 20) + 512;
        Rig rig(1 << 20, total);
        rig.system.countOnly = true;
        rig.Run();
        QCOMPARE(rig.test.BytesWritten, total);
        QCOMPARE(rig.test.BytesRead, total);
        const std::int64_t shown = total - 512;
        QCOMPARE(rig.list.lines, rig.Expected(WriteProgressLine(shown), ReadProgressLine(shown)));
        QVERIFY(rig.list.lines[3][0] != '-');
        QVERIFY(rig.list.lines[3] != RateText(0) + " KB/sec");
    }

    void fileHoldsTheBufferRepeated() {
        const int size = 4096;
        Rig rig(size, 2 * size + size / 2);
        QByteArray contents;
        rig.system.beforeDelete = [&](const std::string& path) {
            contents = ReadFile(path);
        };
        rig.Run();
        const QByteArray first = contents;
        QCOMPARE(first.size(), 2 * size + size / 2);
        QCOMPARE(first.mid(size, size), first.left(size));
        QCOMPARE(first.mid(2 * size), first.left(size / 2));

        rig.Run();
        QCOMPARE(contents.size(), first.size());
        QVERIFY2(contents.left(size) != first.left(size), "two cycles wrote the same buffer");
    }

    void bufferSizeChangeCountsFromNextCycle() {
        Rig rig(4096, 5 * 4096);
        rig.pump.onProcess = [&] {
            rig.test.BufferSize = 8192;
        };
        rig.Run();
        QCOMPARE(rig.test.BytesWritten, qint64(5 * 4096));
        QCOMPARE(rig.test.BytesRead, qint64(5 * 4096));
        QVERIFY(std::all_of(rig.system.writeSizes.begin(), rig.system.writeSizes.end(),
                            [](std::size_t n) { return n == 4096; }));

        rig.system.writeSizes.clear();
        rig.Run();
        QCOMPARE(rig.system.writeSizes.front(), std::size_t(8192));
    }

    void progressIsPacedToDisplayFrames() {
        const int transfers = 20000;
        Rig rig(1024, std::int64_t(transfers) * 1024);
        rig.system.countOnly = true;
        rig.test.ProgressInterval = 1.0 / 60;
        rig.Run();
        const double seconds = (rig.test.WriteTime + rig.test.ReadTime) * 86400;
        // Pacing reads a clock that moves in ticks, so two updates may stand up to one tick
        // closer than a frame; each phase also shows its first and last figure.
        timespec tick{};
        clock_getres(CLOCK_MONOTONIC_COARSE, &tick);
        const double shortestGap = 1.0 / 60 - tick.tv_sec - tick.tv_nsec * 1e-9;
        QVERIFY(rig.pump.calls >= 2);
        QVERIFY2(rig.pump.calls <= seconds / shortestGap + 4,
                 qPrintable(QString("%1 updates in %2 s").arg(rig.pump.calls).arg(seconds)));
        QCOMPARE(rig.list.lines, rig.Expected(WriteProgressLine(transfers * 1024),
                                              ReadProgressLine(transfers * 1024)));
    }
};

QTEST_GUILESS_MAIN(CycleTest)
#include "cycle_test.moc"
