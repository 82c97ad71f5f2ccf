/*
 * Exercises disk-test cycles that write a file, flush it, read it back and check it. Most tests
 * build a Rig, script limits, faults or hooks on its system, list and pump, run one or more
 * cycles, then compare the recorded lines, figures, calls and directory contents with what they
 * worked out themselves. Tests that depend on process limits, identity or sudden death fork a
 * child, which answers through a pipe. Two global rows repeat the suite for files made without a
 * name and by name, and tests that suit one way skip the other.
 */
#include "platform/files/error.h"
#include "support/cycle_rig.h"
#include "test_cycle/cycle.h"
#include "test_cycle/report_lines.h"
#include "test_cycle/size_text.h"
#include "test_cycle/window_pace.h"
#include "volumes/ext4_image.h"
#include "volumes/tmpfs.h"
#include "volumes/volume_or_none.h"

#include <QtTest>

#include <csignal>
#include <pthread.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>

using namespace test_cycle;

Q_DECLARE_METATYPE(Lines)

namespace {

// Tests whose cycles run on the real file routines alone go once.
#define SKIP_BY_NAME()                                                                             \
    if (ByName())                                                                                  \
    QSKIP("runs on the real file routines, which make their file without a name here")

// A negative count stands for a phase that showed no progress, where the spacer line is still in
// place. Zero is different: it is a figure that was shown, so it gives a progress line of its own.
std::string Progress(bool writing, qint64 bytes) {
    if (bytes < 0)
        return kSpacerLine;
    return writing ? WriteProgressLine(bytes) : ReadProgressLine(bytes);
}

// What an entry and whatever it points to look like, to show that nothing touched them.
QString Snapshot(const QString& path) {
    struct stat entry {};
    // lstat looks at the link itself, so a link that was replaced or touched shows up in mode or
    // mtime even when its target is unchanged. A dangling link still gives a full text here, not
    // "missing".
    if (::lstat(path.toLocal8Bit().constData(), &entry) != 0)
        return "missing";
    QFileInfo info(path);
    QString text = QString("mode %1 mtime %2.%3 link '%4'")
                       .arg(entry.st_mode)
                       .arg(entry.st_mtim.tv_sec)
                       .arg(entry.st_mtim.tv_nsec)
                       .arg(info.symLinkTarget());
    // The canonical path leads to a link's target, so the data below is the target's. isFile() is
    // asked before open(), which keeps a FIFO from being opened, since that could block with no
    // writer, and leaves out directories and dangling links.
    QFile file(info.canonicalFilePath());
    if (info.isFile() && file.open(QIODevice::ReadOnly))
        text += " data " + file.readAll().toHex() +
                QString(" target mtime %1").arg(info.lastModified().toMSecsSinceEpoch());
    return text;
}

// Replaces what the path held, because WriteOnly truncates. QVERIFY returns from this helper
// alone: when the open fails the test is marked as failed, but its body goes on. The data reaches
// the file when the QFile is destroyed on return.
void WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A file that cannot be opened and one that is empty both give an empty array, so compare the
// result with data that is not empty.
QByteArray ReadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the parent learns about a child's cycle. The defaults describe a failure (not run, figures
// of -1, file left behind), so a result returned early cannot pass for a finished cycle.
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
    // The cycle runs in a fork because a lowered file-size limit holds for the whole process; set
    // here, it would also bind the tests that follow.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // RLIM_INFINITY means the child keeps the limit it inherited. Otherwise the soft and hard
        // limits are both set to the given number of bytes.
        if (sizeLimit != RLIM_INFINITY) {
            const rlimit limit{sizeLimit, sizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        RecordingList list;
        ScriptedPump pump;
        platform::System system;
        DiskTest test(list, pump, system);
        test.BufferSize = bufferSize;
        // An exception ends the child with status 2 and no report, which the parent turns into ran
        // == false. _exit is used on both ways out so that the child does not run the parent's
        // exit handlers or the destructors of objects it inherited, such as temporary directories.
        try {
            test.RunDiskTest(path);
        } catch (...) {
            ::_exit(2);
        }
        // The report is text, one item a line: bytes written, bytes read, "left" or "gone", then
        // the recorded list lines. The parent takes the items off in this same order, so both ends
        // must change together.
        std::string report = std::to_string(test.Figures.BytesWritten) + "\n" +
                             std::to_string(test.Figures.BytesRead) + "\n" +
                             (::access(path.c_str(), F_OK) == 0 ? "left" : "gone") + "\n";
        for (const std::string& line : list.lines)
            report += line + "\n";
        (void)!::write(pipeEnds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray output;
    char chunk[4096];
    // Reads until the child's end of the pipe closes, and before waitpid: a report larger than the
    // pipe holds would otherwise leave the child stuck in write and the parent stuck waiting. The
    // end is seen only because the parent has closed its own write end above.
    for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        output.append(chunk, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ChildCycle result;
    // A child that was killed, for instance by SIGXFSZ, or that left with status 2 gives the
    // default result. Its output is not parsed, since it may be empty and the takeFirst calls
    // below need three lines.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return result;
    QStringList lines = QString::fromLatin1(output).split('\n');
    // The report ends in a newline, so split leaves one empty string at the end; without this it
    // would count as a ninth list line in VerifyWholeCycle.
    lines.removeLast();
    result.ran = true;
    result.written = lines.takeFirst().toLongLong();
    result.read = lines.takeFirst().toLongLong();
    result.fileLeft = lines.takeFirst() == "left";
    result.lines = lines;
    return result;
}

// Checks a cycle that ended by itself. The eight lines are two groups of four, with the progress
// at index 1 for writing and 5 for reading. progressFigure may be below expectedBytes: a limit of
// 1000000 with 64 KB buffers shows 983040.
void VerifyWholeCycle(const ChildCycle& cycle, qint64 expectedBytes, qint64 progressFigure) {
    QVERIFY2(cycle.ran, "the cycle did not finish in the child");
    QCOMPARE(cycle.written, expectedBytes);
    QCOMPARE(cycle.read, expectedBytes);
    QVERIFY(!cycle.fileLeft);
    QCOMPARE(cycle.lines.size(), 8);
    QCOMPARE(cycle.lines[1], QString::fromStdString(WriteProgressLine(progressFigure)));
    QCOMPARE(cycle.lines[5], QString::fromStdString(ReadProgressLine(progressFigure)));
}

// The message with which a cycle on path fails, empty when it does not; asNobody runs it in a
// child process that has given up root.
std::string MessageOfCycle(Rig& rig, const std::string& path, bool asNobody) {
    if (!asNobody) {
        try {
            rig.test.RunDiskTest(path);
        } catch (const platform::Error& error) {
            return error.what();
        }
        return {};
    }
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The group goes first: once setuid has given up root, setgid would be refused. When
        // either call fails the child leaves without a message, so the caller's comparison with
        // the expected text fails.
        const uid_t nobody = 65534;
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(2);
        // A cycle that runs through in the child is reported as "ran", while the in-process branch
        // returns an empty string for it. Neither can match an expected failure message.
        std::string message = "ran";
        try {
            // The child works on its own copy of the rig. Lines and figures recorded here never
            // reach the parent's rig; only the message comes back.
            rig.test.RunDiskTest(path);
        } catch (const platform::Error& error) {
            message = error.what();
        }
        (void)!::write(pipeEnds[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string message;
    char chunk[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        message.append(chunk, n);
    ::close(pipeEnds[0]);
    ::waitpid(child, nullptr, 0);
    return message;
}

// The layout the checks below rely on: a file is cut into blocks of 4096 bytes, and the first 16
// bytes of a block are its stamp.
constexpr qint64 kBlock = 4096, kStamp = 16;
// Where a drive that wraps puts again what it is given past its real size: a distance that is
// neither a power of two nor a whole number of buffers.
constexpr qint64 kWrap = 5 * 65536 + 3 * kBlock;

// All of an open file.
QByteArray Contents(int handle) {
    // Goes through the handle because the file has no name to open it by. pread takes its own
    // offset, so looking at the file does not move the position of the handle the cycle is using.
    struct stat file {};
    ::fstat(handle, &file);
    QByteArray contents(file.st_size, Qt::Uninitialized);
    // The array starts out uninitialized, so after a short read it is emptied rather than returned
    // with bytes that never came from the file.
    if (::pread(handle, contents.data(), contents.size(), 0) != contents.size())
        contents.clear();
    return contents;
}

// Runs a cycle and returns its file as it stood when it was closed.
QByteArray RunKeepingFile(Rig& rig) {
    QByteArray contents;
    // The copy is taken just before the close because closing the last handle of a nameless file
    // frees its data; after Run there would be nothing left to read.
    rig.system.beforeClose = [&](int handle) {
        contents = Contents(handle);
    };
    rig.Run();
    // The hook holds a reference to the local contents, so it has to be gone before this rig runs
    // again after the return.
    rig.system.beforeClose = nullptr;
    return contents;
}

// Turns a platform::Error into its text and a normal end into "no failure". Other exception types
// pass through and fail the calling test.
QString FailureOf(Rig& rig) {
    try {
        rig.Run();
    } catch (const platform::Error& error) {
        return error.what();
    }
    return "no failure";
}

// Builds the message expected for a read-back that differs. The wrong bytes are given with their
// exact count and the checked ones without, in the style of "12 KiB (12288 bytes) of 20 KiB" and
// "the first at 8 KiB, byte 8192". The sentence on what the drive keeps is added only for a kept
// above zero.
QString ReadFailure(const std::string& path, qint64 wrong, qint64 checked, qint64 first,
                    qint64 kept = 0) {
    QString reason = QString("%1 of %2 did not come back as written, the first at %3")
                         .arg(QString::fromStdString(SizeWithBytesText(wrong)),
                              QString::fromStdString(SizeText(checked)),
                              QString::fromStdString(OffsetText(first)));
    if (kept > 0)
        reason += QString("; the drive seems to keep only about %1 of what it shows")
                      .arg(QString::fromStdString(SizeWithBytesText(kept)));
    return QString("Could not read file: %1: %2").arg(QString::fromStdString(path), reason);
}

// What the check of a read-back should find, worked out from the file as written and the bytes
// that came back: a block whose first 16 bytes are those of another block of the file holds
// that place's data and counts whole; elsewhere each byte that differs counts.
struct ExpectedCheck {
    // Byte counts and file offsets. first stays -1 while nothing wrong has been found, last is the
    // offset of the last wrong byte itself rather than one past it, and a kept of 0 means that no
    // estimate is due.
    qint64 misplaced = 0, damaged = 0, first = -1, last = -1, kept = 0;
};

// Computes the expected figures without the code under test. served must not be longer than
// written, because blocks are compared at the same offsets in both.
ExpectedCheck ExpectedOf(const QByteArray& written, const QByteArray& served) {
    QHash<QByteArray, qint64> places;
    // Maps a stamp to the offset of its block. A last block too short for a whole stamp is left
    // out: in a file of 1 MiB + 8 bytes the final 8 bytes name no place.
    for (qint64 block = 0; block + kStamp <= written.size(); block += kBlock)
        places.insert(written.mid(block, kStamp), block);
    ExpectedCheck expected;
    // Takes a half-open range. The scan runs upwards through the file, so the first call fixes
    // first and later calls just move last along.
    const auto wrong = [&](qint64 from, qint64 to) {
        if (expected.first < 0)
            expected.first = from;
        expected.last = to - 1;
    };
    qint64 later = 0, earlier = 0; // misplaced bytes naming places further on, and before
    for (qint64 block = 0; block < served.size(); block += kBlock) {
        const qint64 end = std::min(block + kBlock, qint64(served.size()));
        const QByteArray stamp = served.mid(block, kStamp);
        const auto place = places.constFind(stamp);
        // This has to come before the byte comparison. Under a wrap by whole buffers a block
        // differs from the right one in little more than its stamp, yet it holds another place's
        // data and must count as 4096 bytes, not as a handful.
        if (stamp.size() == kStamp && place != places.constEnd() && *place != block) {
            expected.misplaced += end - block;
            wrong(block, end);
            (*place > block ? later : earlier) += end - block;
            continue;
        }
        // What arrives here carries its own stamp, an unknown one or an incomplete one. A block
        // that matches is passed over, and in one that does not the differing bytes count one by
        // one.
        if (std::memcmp(served.constData() + block, written.constData() + block,
                        std::size_t(end - block)) == 0)
            continue;
        for (qint64 at = block; at < end; ++at)
            if (served[at] != written[at]) {
                ++expected.damaged;
                wrong(at, at + 1);
            }
    }
    // An estimate needs clearly more data from further on than from before. In 1 MiB wrapped at
    // 339968 with one early block at the end, later is 708608 and earlier 4096, so kept is 1048576
    // - 708608 - 4096 = 335872. Two swapped blocks give 4096 against 4096, which is not more than
    // double, so kept is 0.
    expected.kept = later > 2 * earlier ? served.size() - expected.misplaced - expected.damaged : 0;
    return expected;
}

// Runs a command line, for the tools that make volumes; true when it exits with 0.
bool Run(const QString& program, const QStringList& arguments) {
    // Waits up to 60 seconds. A program that cannot be started, takes longer or crashes gives
    // false like one with a nonzero exit code; the exit code is looked at only after a normal
    // exit, as it means nothing otherwise.
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

// QtTest calls the private slots, and a slot ending in _data supplies the rows for the test of the
// same name. Tests share no state through members: each builds its own rig, volume or child.
class CycleTest : public QObject {
    Q_OBJECT

private slots:
    // Rows given here are global data: QtTest runs the test functions once for each of them,
    // combined with their own rows. ByName() tells a test which of the two ways it is running
    // under.
    void initTestCase_data() {
        QTest::addColumn<bool>("byName");
        QTest::newRow("nameless") << false;
        QTest::newRow("by name") << true;
    }

    void fullCycle_data() {
        QTest::addColumn<int>("bufferSize");
        QTest::addColumn<qint64>("capacity");
        QTest::addColumn<qint64>("shownWritten"); // -1: no progress line
        QTest::addColumn<qint64>("shownRead");
        QTest::newRow("whole buffers, then the volume is full")
            << 4096 << qint64(40960) << qint64(40960) << qint64(40960);
        // Fifteen buffers of 65536 make 983040. The sixteenth write gets the remaining 16960
        // bytes, which count in the figures, but the total is then no whole KB and the progress
        // line stays where it was.
        QTest::newRow("a partial last write keeps the last figure shown")
            << 65536 << qint64(1000000) << qint64(983040) << qint64(983040);
        // A total of 1000 bytes never reaches a whole KB, so the spacer line is still there at the
        // end. With a capacity of 0 in the next row the line does appear and shows zero.
        QTest::newRow("less than one buffer: no progress line")
            << 65536 << qint64(1000) << qint64(-1) << qint64(-1);
        QTest::newRow("the first write fails") << 4096 << qint64(0) << qint64(0) << qint64(0);
        // Every whole KB is shown, not only whole pages.
        QTest::newRow("1 KB buffers, 3 KB") << 1024 << qint64(3072) << qint64(3072) << qint64(3072);
        QTest::newRow("2 KB buffers, a partial last write")
            << 2048 << qint64(11000) << qint64(10240) << qint64(10240);
        // 40968 bytes are ten blocks and 8 bytes more, so the last block holds half a stamp. The
        // read-back has to accept it as written.
        QTest::newRow("the last write ends inside a stamp")
            << 4096 << qint64(40968) << qint64(40960) << qint64(40960);
    }
    void fullCycle() {
        QFETCH(int, bufferSize);
        QFETCH(qint64, capacity);
        QFETCH(qint64, shownWritten);
        QFETCH(qint64, shownRead);
        Rig rig(bufferSize, capacity);
        rig.Run();
        // The totals must match the capacity to the byte, including a partial last write that the
        // progress line leaves out.
        QCOMPARE(rig.test.Figures.BytesWritten, capacity);
        QCOMPARE(rig.test.Figures.BytesRead, capacity);
        QCOMPARE(rig.list.lines,
                 rig.Expected(Progress(true, shownWritten), Progress(false, shownRead)));
        QVERIFY(!rig.FileExists());
        // The buffer is released and the cancel flag stays clear: running into the end of the
        // volume is a normal end, not a cancel.
        QVERIFY(!rig.test.Buffer);
        QVERIFY(!rig.test.Figures.Cancelled);
    }

    void fileSizeLimitEndsWritePhase_data() {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("shown");
        // The sixteenth write starts at 983040 and finds room for 16960 of its 65536 bytes. That
        // short count must be kept in the total and end the phase, not raise an error.
        QTest::newRow("inside a buffer: a short write") << qint64(1000000) << qint64(983040);
        // The next write starts at the limit, which raises SIGXFSZ unless it is ignored.
        QTest::newRow("a whole number of buffers: EFBIG") << qint64(1 << 20) << qint64(1 << 20);
    }
    void fileSizeLimitEndsWritePhase() {
        SKIP_BY_NAME();
        QFETCH(qint64, limit);
        QFETCH(qint64, shown);
        QTemporaryDir dir;
        // RunInChild uses platform::System directly, so the limit is met by real write calls and
        // not by a scripted capacity.
        const ChildCycle cycle =
            RunInChild(dir.filePath(kFileName).toStdString(), 65536, rlim_t(limit));
        VerifyWholeCycle(cycle, limit, shown);
    }

    void fullTmpfsEndsWritePhase() {
        SKIP_BY_NAME();
        if (::geteuid() != 0)
            QSKIP(
                "mounting a small tmpfs needs root; the file-size limit test covers a short write");
        const std::optional<Tmpfs> volume = VolumeOrNone<Tmpfs>(1 << 20);
        if (!volume)
            QSKIP("this machine refuses to mount a tmpfs");
        // 49152 does not divide 1 MiB: 21 writes reach 1032192 and the next gets 16384 bytes. The
        // total then is a whole number of KB, so the progress line is expected to show the full 1
        // MiB despite the partial write.
        const ChildCycle cycle =
            RunInChild(volume->Directory() + "/" + kFileName, 49152, RLIM_INFINITY);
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
        // Matters for the link to a file, whose target lies here. For the other kinds this path
        // does not exist and the snapshot is "missing" before and after.
        const QString targetBefore = Snapshot(elsewhere);

        // The cycle runs twice, once to see that this type is thrown and once to read its message.
        // The second run also shows that the first refusal left the entry in place.
        QVERIFY_THROWS_EXCEPTION(platform::Error, rig.Run());
        try {
            rig.Run();
        } catch (const platform::Error& error) {
            QCOMPARE(QString(error.what()), "Could not create file: " + path + ": File exists");
        }
        QCOMPARE(Snapshot(path), before);
        QCOMPARE(Snapshot(elsewhere), targetBefore);
        // A refused cycle adds two spacer lines and stops, so the two runs above leave four.
        QCOMPARE(rig.list.lines.size(), size_t(4));
        // The dangling link must not be followed: a create that went through it would make the
        // file "nowhere".
        QVERIFY(!QFileInfo::exists(rig.dir.filePath("nowhere")));
        QVERIFY(!rig.test.Buffer);
    }

    // By name the exclusive create refuses it; without a name the cycle never meets it.
    void entryAppearingAfterTheCheckIsNotTruncated() {
        Rig rig;
        const QString path = QString::fromStdString(rig.path);
        // The hook plants the file once the cycle has asked about the path and before it creates
        // its own file, which is the gap a plain look beforehand cannot cover.
        rig.system.afterEntrySize = [&] {
            WriteFile(path, "arrived late");
        };
        if (ByName()) {
            QCOMPARE(FailureOf(rig), "Could not create file: " + path + ": File exists");
            QCOMPARE(rig.list.lines, Lines(2, kSpacerLine));
        } else {
            rig.Run();
            // Without a name the cycle does not collide with the new entry and runs to the full
            // capacity, while the entry keeps its data in both ways, as the last comparison shows.
            QCOMPARE(rig.test.Figures.BytesRead, rig.system.capacity);
        }
        QCOMPARE(ReadFile(rig.path), QByteArray("arrived late"));
    }

    // Where the file system takes it (tmpfs, ext4), the test file never has a name; made by
    // name, it has none by the time anything is written.
    void noNameWhileTheCycleRuns_data() {
        QTest::addColumn<bool>("onTmpfs");
        QTest::newRow("the temporary directory") << false;
        QTest::newRow("a tmpfs") << true;
    }
    void noNameWhileTheCycleRuns() {
        QFETCH(bool, onTmpfs);
        if (onTmpfs && ::geteuid() != 0)
            QSKIP("mounting a tmpfs needs root");
        // The tmpfs is mounted only for its own row; in the other row the optional is empty and
        // the rig falls back to the temporary directory.
        const std::optional<Tmpfs> volume =
            onTmpfs ? VolumeOrNone<Tmpfs>(4 << 20) : std::optional<Tmpfs>();
        if (onTmpfs && !volume)
            QSKIP("this machine refuses to mount a tmpfs");
        Rig rig(4096, 64 * 4096,
                volume ? QString::fromStdString(volume->Directory()) : QDir::tempPath());
        QStringList seen;
        // Lists the rig's directory at the transfers themselves, when the file exists and holds
        // data. Hidden and system entries are included so that a dotted temporary name or a
        // dangling link would be seen as well.
        rig.system.onTransfer = [&] {
            seen += QDir(rig.dir.path())
                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System |
                                   QDir::Hidden);
        };
        rig.Run();
        QCOMPARE(seen, QStringList());
        QCOMPARE(rig.test.Figures.BytesRead, qint64(64 * 4096));
        // The way the file was made is read from the recorded calls. CreateNew may appear in the
        // "by name" runs alone; elsewhere it would mean that the nameless create was refused and
        // the test had not seen what it set out to see.
        const bool named = std::find(rig.system.calls.begin(), rig.system.calls.end(),
                                     "CreateNew") != rig.system.calls.end();
        QCOMPARE(named, ByName());
    }

    // A kernel without O_TMPFILE answers EISDIR, a file system without it EOPNOTSUPP: the file
    // is then made by name, and has none by the time anything is written. Any other reason is
    // the cycle's failure, and nothing is made by name.
    void namelessCreateRefused_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason"); // empty: the cycle runs on the file made by name
        QTest::newRow("a kernel without it: EISDIR") << EISDIR << QString();
        QTest::newRow("a file system without it: EOPNOTSUPP") << EOPNOTSUPP << QString();
        QTest::newRow("any other reason fails the cycle") << EIO << "Input/output error";
    }
    void namelessCreateRefused() {
        if (ByName())
            QSKIP("gives the create without a name reasons of its own to fail");
        QFETCH(int, error);
        QFETCH(QString, reason);
        Rig rig(4096, 16 * 4096);
        // Makes the nameless create fail with the row's errno, whatever the file system below
        // would have answered.
        rig.system.namelessError = error;
        const auto entries = [&] {
            return QDir(rig.dir.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
        };
        QStringList seen;
        rig.system.onTransfer = [&] {
            seen += entries();
        };
        const QString path = QString::fromStdString(rig.path);
        QCOMPARE(FailureOf(rig), reason.isEmpty()
                                     ? "no failure"
                                     : "Could not create file: " + path + ": " + reason);
        // RemoveName has to follow CreateNew directly, before the flush and the close, so that a
        // cycle that dies later leaves no entry behind. For another errno the calls end at the
        // failed create, as there is no file to flush or close.
        if (reason.isEmpty()) {
            QCOMPARE(rig.test.Figures.BytesRead, qint64(16 * 4096));
            QCOMPARE(rig.system.calls,
                     Lines({"CreateNameless", "CreateNew", "RemoveName", "FlushData", "Close"}));
        } else {
            QCOMPARE(rig.system.calls, Lines{"CreateNameless"});
        }
        QCOMPARE(seen, QStringList());
        QCOMPARE(entries(), QStringList());
    }

    void uncreatableFile_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing directory") << "missing"
                                           << "No such file or directory";
        QTest::newRow("through an ordinary file") << "plain"
                                                  << "Not a directory";
        QTest::newRow("file system that takes no files") << "/proc"
                                                         << "No such file or directory";
        QTest::newRow("no permission") << "read only"
                                       << "Permission denied";
        // NAME_MAX is the longest name allowed, so NAME_MAX + 1 letters are one too many. The path
        // keeps the rig's directory, which leaves the length of the name as the one thing wrong.
        QTest::newRow("name longer than the system allows") << "long name"
                                                            << "File name too long";
    }
    void uncreatableFile() {
        QFETCH(QString, where);
        QFETCH(QString, reason);
        Rig rig;
        // An ordinary file that is then used as if it were a directory: the path becomes "plain/"
        // followed by the test file's name.
        WriteFile(rig.dir.filePath("plain"), "x");
        // Root may write anywhere: the cycle runs as nobody in a directory it may only search.
        QVERIFY(QDir(rig.dir.path()).mkdir("read only"));
        // Others get the execute bit on the outer directory so that nobody can pass through it.
        // Without that, "permission denied" would come from the outer directory and not from the
        // read-only one the row is about.
        QFile::setPermissions(rig.dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ExeGroup |
                                                  QFile::ExeOther);
        QFile::setPermissions(rig.dir.filePath("read only"), QFile::ReadOwner | QFile::ExeOwner |
                                                                 QFile::ExeGroup | QFile::ExeOther);
        // Taken after the test's own entries are made, so that a difference later can come only
        // from the cycle.
        const QStringList before = QDir(rig.dir.path()).entryList(QDir::AllEntries | QDir::System);
        const QString dir = where.startsWith('/') ? where : rig.dir.filePath(where);
        const std::string path = where == "long name"
                                     ? rig.dir.filePath(QString(NAME_MAX + 1, 'n')).toStdString()
                                     : (dir + "/" + kFileName).toStdString();
        // A process that is not root is refused in the read-only directory as it is, so the cycle
        // can stay in this process; root would be let in.
        const bool asNobody = where == "read only" && ::geteuid() == 0;
        const std::string message = MessageOfCycle(rig, path, asNobody);
        QCOMPARE(message, "Could not create file: " + path + ": " + reason.toStdString());
        QCOMPARE(QDir(rig.dir.path()).entryList(QDir::AllEntries | QDir::System), before);
        QVERIFY(QDir(rig.dir.filePath("read only"))
                    .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
        // After a run in the child the parent's list is still empty, since the lines went into the
        // child's copy of the rig.
        if (!asNobody)
            QCOMPARE(rig.list.lines, Lines(2, kSpacerLine));
    }

    void cancel_data() {
        QTest::addColumn<bool>("cancelledBefore");
        QTest::addColumn<int>("cancelAtWritten"); // buffers; 0: no cancel while writing
        QTest::addColumn<int>("cancelAtRead");
        QTest::addColumn<int>("buffersWritten");
        QTest::addColumn<int>("buffersRead");
        QTest::addColumn<bool>("cancelledAfter");
        // A flag set beforehand still lets one buffer be written, then ends the write phase. It is
        // cleared before reading, so that buffer is read back and the flag is off at the end.
        QTest::newRow("already cancelled: one buffer") << true << 0 << 0 << 1 << 1 << false;
        QTest::newRow("while writing: all of it read back") << false << 3 << 0 << 3 << 3 << false;
        // A cancel during reading is not cleared: eight buffers were written, two read, and the
        // caller can still see from the flag that the read-back is incomplete.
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
        rig.test.Figures.Cancelled = cancelledBefore;
        rig.pump.onProcess = [&] {
            // Matching on the exact total sets the flag once, right after the chosen buffer.
            // BytesRead must be zero here, because BytesWritten keeps its value through the read
            // phase and would match again.
            if (rig.test.Figures.BytesRead == 0 &&
                rig.test.Figures.BytesWritten == cancelAtWritten * size)
                rig.test.Figures.Cancelled = true;
            // The test for more than zero is needed because cancelAtRead is 0 in the rows without
            // a cancel while reading; without it the flag would be set during the write phase.
            if (rig.test.Figures.BytesRead > 0 && rig.test.Figures.BytesRead == cancelAtRead * size)
                rig.test.Figures.Cancelled = true;
        };
        rig.Run();
        QCOMPARE(rig.test.Figures.BytesWritten, qint64(buffersWritten) * size);
        QCOMPARE(rig.test.Figures.BytesRead, qint64(buffersRead) * size);
        QCOMPARE(rig.test.Figures.Cancelled, cancelledAfter);
        QCOMPARE(rig.list.lines, rig.Expected(WriteProgressLine(rig.test.Figures.BytesWritten),
                                              ReadProgressLine(rig.test.Figures.BytesRead)));
        QVERIFY(!rig.FileExists());
    }

    void writeLimitEndsWritePhase_data() {
        QTest::addColumn<int>("bufferSize");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("capacity");
        QTest::addColumn<qint64>("written");
        QTest::newRow("a whole number of buffers")
            << (1 << 20) << qint64(4 << 20) << qint64(8 << 20) << qint64(4 << 20);
        // The limit is 102400 bytes. One buffer makes 65536, which is below it, and the second
        // makes 131072, so the phase ends at 128 KB: the limit stops further transfers but does
        // not shorten one.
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
        QCOMPARE(rig.test.Figures.BytesWritten, written);
        QCOMPARE(rig.test.Figures.BytesRead, written);
        // Reaching the write limit must look like a normal end, so the read phase runs over what
        // was written and no cancel is reported.
        QVERIFY(!rig.test.Figures.Cancelled);
    }

    // Where the process may write into the file system's reserve, the write phase ends exactly
    // where the space free to users ends, looked at once a window at least, the last write
    // shortened to what is left; elsewhere the volume's own full ends it, and the space is not
    // looked at.
    void reserveIsLeft_data() {
        QTest::addColumn<bool>("privileged");
        QTest::addColumn<int>("bufferSize");
        QTest::addColumn<qint64>("reserve");
        QTest::newRow("privileged, 64 KB") << true << 65536 << qint64(3 << 20);
        QTest::newRow("privileged, 1 KB") << true << 1024 << qint64(3 << 20);
        // Users have 50331648 - 3158073 = 47173575 bytes. That is 44 buffers of 1 MiB and 1036231
        // bytes, so the last write has to be cut to that size to leave the reserve whole.
        QTest::newRow("privileged, a reserve of no whole buffers")
            << true << (1 << 20) << qint64((3 << 20) + 12345);
        QTest::newRow("unprivileged: the volume's full") << false << 65536 << qint64(3 << 20);
    }
    void reserveIsLeft() {
        QFETCH(bool, privileged);
        QFETCH(int, bufferSize);
        QFETCH(qint64, reserve);
        const qint64 capacity = 48 << 20;
        Rig rig(bufferSize, capacity);
        rig.system.countOnly = true;
        rig.system.privileged = privileged;
        rig.system.reserve = reserve;
        rig.Run();
        QCOMPARE(rig.test.Figures.BytesRead, rig.test.Figures.BytesWritten);
        if (!privileged) {
            // An unprivileged process is stopped by the file system itself, so the cycle needs no
            // count of its own, and the scripted volume ends at its full capacity.
            QCOMPARE(rig.test.Figures.BytesWritten, capacity);
            // Once as the file is made, for the progress; never while writing.
            QCOMPARE(rig.system.looks.size(), std::size_t(1));
            return;
        }
        const qint64 users = capacity - reserve;
        QCOMPARE(rig.test.Figures.BytesWritten, users);
        // More than two looks are asked for so that the loop below has several gaps to check.
        // Looking too seldom would let the cycle run into the reserve before it noticed.
        QVERIFY(rig.system.looks.size() > 2);
        for (std::size_t i = 1; i < rig.system.looks.size(); ++i)
            QVERIFY(rig.system.looks[i] - rig.system.looks[i - 1] <= WindowPace::kLargest);
    }

    // As root, on ext4 with its default reserve of 5%: the test takes what users could have
    // had, none of the reserve, and gives it all back.
    void reserveIsLeftOnARealVolume() {
        SKIP_BY_NAME();
        if (::geteuid() != 0)
            QSKIP("the reserve is root's to take, and a loop-mounted ext4 image needs root");
        const std::optional<Ext4Image> volume = VolumeOrNone<Ext4Image>(std::int64_t(4) << 30, 0);
        if (!volume)
            QSKIP("this machine cannot make a loop-mounted ext4 image");
        const auto space = [&] {
            // f_bavail is the space ordinary users may take and f_bfree all that is free, both in
            // units of f_frsize. Their difference is the reserve.
            struct statvfs info {};
            ::statvfs(volume->Directory().c_str(), &info);
            return std::pair<qint64, qint64>(qint64(info.f_bavail) * info.f_frsize,
                                             qint64(info.f_bfree) * info.f_frsize);
        };
        const auto [users, all] = space();
        // With a smaller reserve a cycle that overran it by a window or two could not be told from
        // a correct one. Five percent of 4 GiB is about 205 MiB.
        QVERIFY2(all - users > 2 * WindowPace::kLargest, "the volume has no reserve to leave");
        const ChildCycle cycle =
            RunInChild(volume->Directory() + "/" + kFileName, 1 << 20, RLIM_INFINITY);
        QVERIFY2(cycle.ran, "the cycle did not finish in the child");
        QCOMPARE(cycle.read, cycle.written);
        // Not a byte of the reserve; short of users' space only by what ext4 took for the
        // file's own bookkeeping.
        QVERIFY2(cycle.written <= users && cycle.written > users - users / 100,
                 qPrintable(
                     QString("%1 bytes written where users had %2").arg(cycle.written).arg(users)));
        // Both numbers must be back at their old values, which shows that the blocks of the file
        // and those for its bookkeeping were freed once the cycle was over.
        QCOMPARE(space(), std::make_pair(users, all));
    }

    void volumeErrors_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message"); // empty: the cycle ends normally
        QTest::addColumn<qint64>("written");
        QTest::addColumn<qint64>("read"); // -1: no read phase
        const qint64 two = 2 * 4096, five = 5 * 4096;
        QTest::newRow("write: I/O error")
            << "write" << EIO << "Could not write file: %1: Input/output error" << two << -1LL;
        // ENOSPC, EDQUOT and EFBIG on a write mean that no more fits: the phase ends without a
        // message and the two buffers written so far are read back. EIO in the row above is a
        // failure, and nothing is read.
        QTest::newRow("write: volume full") << "write" << ENOSPC << "" << two << two;
        QTest::newRow("write: quota used up") << "write" << EDQUOT << "" << two << two;
        QTest::newRow("write: file too large") << "write" << EFBIG << "" << two << two;
        // The same ENOSPC is a failure when the flush reports it: the five buffers were already
        // accepted, so they cannot be taken as stored and there is no read phase.
        QTest::newRow("flush fails")
            << "flush" << ENOSPC << "Could not write file: %1: No space left on device" << five
            << -1LL;
        // A written of -1 leaves that figure unchecked, because how far writing has got when the
        // error of an earlier window comes to light is not fixed here.
        QTest::newRow("write-back fails")
            << "wait" << EIO << "Could not write file: %1: Input/output error" << -1LL << -1LL;
        // The medium failing is read on past; anything else ends the read at once.
        QTest::newRow("read: I/O error")
            << "read" << EIO
            << "Could not read file: %1: 12 KiB (12288 bytes) of 20 KiB could not be read "
               "(Input/output error), the first at 8 KiB, byte 8192"
            << five << two;
        QTest::newRow("read: the descriptor gone")
            << "read" << EBADF << "Could not read file: %1: Bad file descriptor" << five << two;
        // Two of the five blocks come back and then the file ends. No errno is involved, so the
        // message names the 8192 bytes that arrived and not a system error.
        QTest::newRow("read-back ends early")
            << "short" << 0 << "Could not read file: %1: 8 KiB (8192 bytes) of 20 KiB came back"
            << five << two;
    }
    void volumeErrors() {
        QFETCH(QString, fault);
        QFETCH(int, error);
        QFETCH(QString, message);
        QFETCH(qint64, written);
        QFETCH(qint64, read);
        const int size = 4096;
        // Write-back waits begin once two windows are complete.
        Rig rig(size, fault == "wait" ? 3 * WindowPace::kSmallest : 5 * size);
        // One fault is set per row, placed after two buffers where a position matters, so that
        // both the part before the fault and the handling of the fault can be checked.
        if (fault == "write") {
            rig.system.writeFailsAfter = 2 * size;
            rig.system.writeError = error;
        } else if (fault == "flush") {
            rig.system.flushError = error;
        } else if (fault == "wait") {
            rig.system.waitError = error;
        } else if (fault == "read") {
            rig.system.readFailsAfter = 2 * size;
            rig.system.readError = error;
        } else {
            rig.system.readEndsAfter = 2 * size;
        }
        QString thrown;
        try {
            rig.Run();
        } catch (const platform::Error& failure) {
            thrown = failure.what();
        }
        // An empty message means that nothing may be thrown. It is compared as it is, since arg()
        // on a text without %1 prints a warning.
        QCOMPARE(thrown,
                 message.isEmpty() ? message : message.arg(QString::fromStdString(rig.path)));
        if (written >= 0)
            QCOMPARE(rig.test.Figures.BytesWritten, written);
        // The failed phase still reports what it moved; a failed write phase has no read phase.
        Lines expected = rig.Expected(WriteProgressLine(rig.test.Figures.BytesWritten),
                                      ReadProgressLine(rig.test.Figures.BytesRead));
        // Expected gives the eight lines of a whole cycle. The first four belong to the write
        // phase and are what remains when it fails.
        if (read < 0)
            expected.resize(4);
        else
            QCOMPARE(rig.test.Figures.BytesRead, read);
        QCOMPARE(rig.list.lines, expected);
        QVERIFY(!rig.FileExists());
        QVERIFY(!rig.test.Buffer);
    }

    void nameThatCannotBeRemovedStopsBeforeWriting() {
        if (!ByName())
            QSKIP("a file made without a name has none to remove");
        Rig rig;
        // The create by name succeeds and taking the name away again is refused, which would leave
        // a file visible for the whole cycle.
        rig.system.removeNameError = EPERM;
        try {
            rig.Run();
            QFAIL("the cycle wrote into a file that would outlive it");
        } catch (const platform::Error& error) {
            QCOMPARE(std::string(error.what()),
                     "Could not remove file: " + rig.path + ": Operation not permitted");
        }
        // The failure must come before the first write, while the file is still empty. The list
        // then has just the two spacer lines from the start of the cycle.
        QVERIFY(rig.system.writeSizes.empty());
        QCOMPARE(rig.list.lines, Lines(2, kSpacerLine));
        QCOMPARE(QFileInfo(QString::fromStdString(rig.path)).size(), 0);
    }

    void killedCycleLeavesNothing_data() {
        QTest::addColumn<bool>("reading");
        QTest::newRow("killed while writing") << false;
        QTest::newRow("killed while reading") << true;
    }
    void killedCycleLeavesNothing() {
        SKIP_BY_NAME();
        QFETCH(bool, reading);
        if (::geteuid() != 0)
            QSKIP("a tmpfs of the test's own is mounted to see its free space, which needs root");
        // A small volume of its own makes the file's blocks countable: nothing else writes there,
        // so the free blocks can be compared exactly.
        const std::optional<Tmpfs> volume = VolumeOrNone<Tmpfs>(4 << 20);
        if (!volume)
            QSKIP("this machine refuses to mount a tmpfs");
        const std::uint64_t freeBefore = volume->FreeBlocks();
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            RecordingList list;
            ScriptedPump pump;
            platform::System system;
            DiskTest test(list, pump, system);
            test.BufferSize = 65536;
            test.ProgressInterval = 0;
            pump.onProcess = [&] {
                // True in the phase the row asks for: bytes written but none read while writing,
                // some read while reading.
                if ((test.Figures.BytesRead > 0) == reading && test.Figures.BytesWritten > 0) {
                    (void)!::write(ready[1], "x", 1);
                    // After telling the parent, the child stays inside the pump's handler, so the
                    // kill arrives in the middle of the phase with the file open and partly
                    // filled.
                    for (;;)
                        ::pause();
                }
            };
            try {
                test.RunDiskTest(volume->Directory() + "/" + kFileName);
            } catch (...) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char signal = 0;
        // A child that ends without reaching the phase closes its end of the pipe and read returns
        // 0. The parent closed its own copy of the write end above; otherwise this read would wait
        // for ever.
        const bool reached = ::read(ready[0], &signal, 1) == 1;
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Checked after the kill and the waitpid, so a failure here does not leave a child running
        // on the mounted volume.
        QVERIFY2(reached, "the child never reached the phase");
        QCOMPARE(QDir(QString::fromStdString(volume->Directory()))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList());
        // The blocks come back when the dead process's last handle is gone, which may be a moment
        // after waitpid, so the comparison is retried for a while instead of made once.
        QTRY_COMPARE(volume->FreeBlocks(), freeBefore);
    }

    void entryPutInItsPlaceIsUntouched_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("reading");
        for (const char* kind : {"file with data", "symbolic link", "FIFO"}) {
            QTest::addRow("%s, while writing", kind) << kind << false;
            QTest::addRow("%s, while reading", kind) << kind << true;
        }
    }
    void entryPutInItsPlaceIsUntouched() {
        QFETCH(QString, kind);
        QFETCH(bool, reading);
        Rig rig(4096, 16 * 4096);
        const QString path = QString::fromStdString(rig.path);
        const QString target = rig.dir.filePath("target");
        const QString staged = rig.dir.filePath("staged");
        WriteFile(target, "the user's own data");
        QString placed, targetPlaced;
        // Runs inside the cycle and puts an entry under the path the cycle was given. The
        // snapshots are taken straight after that, so a later change to the entry or its target
        // must be the cycle's doing.
        rig.pump.onProcess = [&] {
            // placed is filled on the first pass and then serves as the mark that the work is
            // done; before that the handler waits for the row's phase.
            if (!placed.isEmpty() || (rig.test.Figures.BytesRead > 0) != reading)
                return;
            if (kind == "file with data")
                WriteFile(staged, "renamed into place");
            else if (kind == "symbolic link")
                QFile::link(target, staged);
            else
                ::mkfifo(QFile::encodeName(staged).constData(), 0600);
            // The entry is made under another name and renamed, so it appears at the path complete
            // and in one step. QCOMPARE in here returns from the handler, not from the test.
            QCOMPARE(::rename(QFile::encodeName(staged).constData(),
                              QFile::encodeName(path).constData()),
                     0);
            placed = Snapshot(path);
            targetPlaced = Snapshot(target);
        };
        rig.Run();
        // Shows that the handler did place its entry; with both snapshots empty the comparisons
        // below would say nothing about it.
        QVERIFY(!placed.isEmpty());
        QCOMPARE(Snapshot(path), placed);
        QCOMPARE(Snapshot(target), targetPlaced);
        QCOMPARE(rig.test.Figures.BytesRead, rig.test.Figures.BytesWritten);
    }

    void flushFailingOnARealVolume() {
        if (::geteuid() != 0)
            QSKIP("a loop-mounted ext4 image is made for this test, which needs root");
        // The image claims 64 MiB but its tmpfs holds 16: the volume fails under the writes.
        const std::optional<Ext4Image> volume = VolumeOrNone<Ext4Image>(64 << 20, 16 << 20);
        if (!volume)
            QSKIP("this machine cannot make a loop-mounted ext4 image");
        Rig rig(1 << 20, -1, QString::fromStdString(volume->Directory()));
        rig.dir.setAutoRemove(false); // the failed volume may refuse; it goes as a whole
        QString thrown;
        try {
            rig.Run();
        } catch (const platform::Error& error) {
            thrown = error.what();
        }
        // Only the start of the message is compared. The reason depends on which call first meets
        // the failing volume, which the test does not fix.
        QVERIFY2(
            thrown.startsWith("Could not write file: " + QString::fromStdString(rig.path) + ": "),
            qPrintable(thrown));
        QCOMPARE(rig.list.lines.size(), size_t(4));
    }

    void appendOnlyDirectoryKeepsTheName() {
        if (!ByName())
            QSKIP("a file made without a name has none to remove");
        if (::geteuid() != 0)
            QSKIP("a loop-mounted ext4 image is made for this test, which needs root");
        const std::optional<Ext4Image> volume = VolumeOrNone<Ext4Image>(32 << 20);
        if (!volume)
            QSKIP("this machine cannot make a loop-mounted ext4 image");
        const QString directory = QString::fromStdString(volume->Directory()) + "/append only";
        QVERIFY(QDir().mkdir(directory));
        // In a directory with the append-only attribute entries can be added but not removed, even
        // by root. The create by name therefore works and the removal is refused by a real file
        // system.
        QVERIFY(Run("chattr", {"+a", directory}));
        // Takes the attribute off again on every way out, including the early returns of QVERIFY
        // and QFAIL. The guard is declared after the volume and so runs before the volume is
        // destroyed.
        const auto writable = qScopeGuard([&] { Run("chattr", {"-a", directory}); });
        Rig rig(65536, -1, QString::fromStdString(volume->Directory()));
        rig.dir.setAutoRemove(false);
        // Moves the cycle from the rig's own directory into the append-only one; the messages and
        // the size check below use this path.
        rig.path = (directory + "/" + kFileName).toStdString();
        try {
            rig.Run();
            QFAIL("the cycle wrote into a file whose name could not be removed");
        } catch (const platform::Error& error) {
            QCOMPARE(std::string(error.what()),
                     "Could not remove file: " + rig.path + ": Operation not permitted");
        }
        QCOMPARE(QFileInfo(QString::fromStdString(rig.path)).size(), 0);
        QCOMPARE(rig.list.lines, Lines(2, kSpacerLine));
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
            // Throws from inside the cycle once the row's phase stands at two of its four buffers.
            // The type is not platform::Error, so the cycle has to clean up for exceptions it does
            // not know.
            rig.pump.onProcess = [&] {
                if ((inWritePhase ? rig.test.Figures.BytesWritten : rig.test.Figures.BytesRead) ==
                    2 * size)
                    throw std::runtime_error("handler failed");
            };
        } else {
            // Here the exception comes from the list when the progress line for two buffers is
            // added, that is, while the cycle is replacing one line by another.
            rig.list.refusedLine =
                inWritePhase ? WriteProgressLine(2 * size) : ReadProgressLine(2 * size);
        }
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, rig.Run());
        const double elapsed =
            inWritePhase ? rig.test.Figures.WriteTime : rig.test.Figures.ReadTime;
        const std::int64_t bytes =
            inWritePhase ? rig.test.Figures.BytesWritten : rig.test.Figures.BytesRead;
        QCOMPARE(bytes, qint64(2 * size));
        // The elapsed time and the rate must be added even as the exception passes through. With a
        // throwing handler the list ends with 4 lines in the write phase or 8 in the read phase;
        // with a refused line it is 3 or 7.
        const Lines ends(rig.list.lines.end() - 2, rig.list.lines.end());
        QCOMPARE(ends, Lines({ElapsedLine(elapsed), RateLine(bytes, elapsed)}));
        // A refused progress line leaves the list one line short: the old one was already deleted.
        QCOMPARE(rig.list.lines.size(), size_t((inWritePhase ? 4 : 8) - (fromPump ? 0 : 1)));
        QVERIFY(!rig.FileExists());
        QVERIFY(!rig.test.Buffer);
    }

    void outOfMemoryLeavesListAlone() {
        Rig rig;
        // A line from before the cycle makes a cleared list visible; with an empty list to start
        // from, clearing it would go unnoticed.
        rig.list.lines = {kStartLine};
        rig.system.allocationFails = true;
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, rig.Run());
        QCOMPARE(rig.list.lines, Lines{kStartLine});
        // No file call may have been made: the buffer is obtained before the file is created, so
        // running out of memory leaves nothing to undo on disk.
        QVERIFY(rig.system.calls.empty());
    }

    void writeTimeIncludesFlushing() {
        Rig rig(65536, 4 * 65536);
        // Makes the flush take a known 200 ms. If the clock were stopped before the flush, so
        // little scripted writing would come nowhere near that.
        rig.system.afterFlush = [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        };
        rig.Run();
        // The phase times are in days, so 86400 turns them into seconds: 0.2 s is about 0.0000023
        // days.
        QVERIFY2(rig.test.Figures.WriteTime * 86400 >= 0.2, "flushing was not timed");
        QCOMPARE(rig.system.calls, ByName() ? Lines({"CreateNameless", "CreateNew", "RemoveName",
                                                     "FlushData", "Close"})
                                            : Lines({"CreateNameless", "FlushData", "Close"}));
    }

    void readComesFromTheVolume() {
        // tmpfs keeps files in the page cache itself: a disk-backed volume of its own is needed.
        const std::string reason = Ext4Image::UnavailableReason();
        if (!reason.empty())
            QSKIP(("the read-back is looked at on an ext4 volume of its own: " + reason).c_str());
        const std::optional<Ext4Image> volume = VolumeOrNone<Ext4Image>(16 << 20);
        if (!volume)
            QSKIP("this machine cannot make a loop-mounted ext4 image");
        Rig rig(65536, 4 << 20, QString::fromStdString(volume->Directory()));
        // Stays -1 when the hook did not run or the mapping failed. The check at the end asks for
        // zero or more, so a look that never took place is not mistaken for an empty cache.
        long resident = -1;
        // Looked at before the cycle's own read-ahead, which may have come in by the first read.
        rig.system.beforeReading = [&] {
            const size_t length = 4 << 20;
            // Mapping the file reads nothing in by itself, so mincore can report which pages were
            // already cached. The mapping goes through the cycle's own handle, as the file has no
            // name.
            void* map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, rig.system.createdHandle, 0);
            // mincore fills one byte per page, with the lowest bit set for a page in memory. With
            // pages of 4096 bytes the 4 MiB file has 1024.
            std::vector<unsigned char> pages(length / ::sysconf(_SC_PAGESIZE));
            if (map != MAP_FAILED && ::mincore(map, length, pages.data()) == 0)
                resident = std::count_if(pages.begin(), pages.end(), [](auto p) { return p & 1; });
            ::munmap(map, length);
        };
        rig.Run();
        // Under load the kernel may hold on to a few pages for a moment, out of reach of the
        // drop (64 of the 1024 were seen once); without the drop 416 are.
        const long pages = (4 << 20) / ::sysconf(_SC_PAGESIZE);
        // An eighth is 128 of 1024 pages, which lies between the few that may linger and the 416
        // seen when the cache is not dropped.
        QVERIFY2(resident >= 0 && resident <= pages / 8,
                 qPrintable(QString("%1 of %2 pages cached").arg(resident).arg(pages)));
    }

    void countsPastTwoGigabytes() {
        // 2148532736 bytes: past 2147483647, the largest value of a signed 32-bit integer, and 512
        // bytes more than a whole number of 1 MiB buffers.
        const std::int64_t total = (std::int64_t(1) << 31) + (1 << 20) + 512;
        Rig rig(1 << 20, total);
        rig.system.countOnly = true;
        rig.Run();
        QCOMPARE(rig.test.Figures.BytesWritten, total);
        QCOMPARE(rig.test.Figures.BytesRead, total);
        // The last 512 bytes do not fill a KB, so the progress stops at 2049 whole buffers while
        // the figures include them.
        const std::int64_t shown = total - 512;
        QCOMPARE(rig.list.lines, rig.Expected(WriteProgressLine(shown), ReadProgressLine(shown)));
        QVERIFY(rig.list.lines[3][0] != '-');
        QVERIFY(rig.list.lines[3] != RateText(0) + " KB/sec");
    }

    // The file is the buffer repeated but for the first 16 bytes of every 4 KiB, where each
    // block's stamp goes: one of its own in every block and every cycle. A block moved from
    // elsewhere in the file fails the read-back at every size, counted whole.
    void stampsHoldAcrossBufferSizes_data() {
        QTest::addColumn<int>("size");
        for (int kb = 1; kb <= 1024; kb *= 2)
            QTest::addRow("%d KB", kb) << kb * 1024;
    }
    void stampsHoldAcrossBufferSizes() {
        QFETCH(int, size);
        // At least three buffers and at least 96 KB, plus half a buffer so that the last write is
        // partial. 1 KB buffers give 98816 bytes, which is 24 blocks and 512 bytes; 1024 KB
        // buffers give 3670016.
        const qint64 length = std::max(3 * size, 96 << 10) + size / 2;
        Rig rig(size, length);
        const QByteArray first = RunKeepingFile(rig);
        QCOMPARE(first.size(), length);
        // A buffer that compresses would report a compressing volume's packing, not its speed;
        // zlib sees a repeat up to 32 KB back, also within the largest buffer.
        QVERIFY2(qCompress(first.left(size)).size() >= size, "the buffer's bytes compress");
        QSet<QByteArray> stamps;
        for (qint64 block = 0; block < length; block += kBlock)
            stamps.insert(first.mid(block, kStamp));
        // The set drops duplicates, so it has as many stamps as there are blocks only when no two
        // are alike. For 98816 bytes the rounding up gives 25.
        QCOMPARE(stamps.size(), int((length + kBlock - 1) / kBlock));
        // Compares each byte with the one a buffer earlier and skips pairs in which either lies in
        // a stamp. With 1 KB buffers byte 1029 is not a stamp byte, but its partner, byte 5, is,
        // so the two may differ.
        for (qint64 at = size; at < length; ++at)
            if (at % kBlock >= kStamp && (at - size) % kBlock >= kStamp &&
                first[at] != first[at - size])
                QFAIL(qPrintable(QString("byte %1 is not the buffer's").arg(at)));

        // A second cycle on the same rig must share no stamp with the first. Otherwise data left
        // on the drive by an earlier cycle could pass for this one's.
        const QByteArray contents = RunKeepingFile(rig);
        QCOMPARE(contents.size(), first.size());
        for (qint64 block = 0; block < length; block += kBlock)
            QVERIFY(!stamps.contains(contents.mid(block, kStamp)));

        // This cycle's block before it, at the place of another: that block counts whole.
        const qint64 moved = 5 * kBlock;
        QByteArray written;
        // By the first read the file is complete, so the copy holds this cycle's stamps, which did
        // not exist when the hooks were set.
        rig.system.beforeFirstRead = [&] {
            written = Contents(rig.system.createdHandle);
        };
        // Serves block 4 in the place of block 5, whatever the transfer size: bytes outside that
        // block are left alone, and with 1 KB buffers four transfers each change their quarter.
        rig.system.onRead = [&](std::uint8_t* data, std::size_t count, std::int64_t offset) {
            for (std::size_t i = 0; i < count; ++i)
                if (offset + qint64(i) >= moved && offset + qint64(i) < moved + kBlock)
                    data[i] = std::uint8_t(written[offset + i - kBlock]);
        };
        QCOMPARE(FailureOf(rig), ReadFailure(rig.path, kBlock, length, moved));
    }

    // A read-back that is not what was written goes on to the end of the file, then fails after
    // the read results, saying how many bytes came back wrong, the first, and for blocks that
    // hold data from further on in the file, as a drive that wraps gives, what the drive seems to
    // keep: what came back right. Misplaced blocks count whole, even where only their stamps
    // differ.
    void readBackNotAsWritten_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<int>("size");
        // For the rows with -1 the test expects no misplaced bytes and takes the number of damaged
        // ones from ExpectedOf, since it depends on the bytes the cycle happened to write.
        QTest::addColumn<qint64>("misplaced"); // -1: none, but bytes differ
        QTest::addColumn<bool>("wraps");
        const qint64 mib = 1 << 20;
        const struct {
            const char* fault;
            qint64 length, misplaced;
            bool wraps;
        } faults[] = {
            {"a block of zeros", mib, -1, false},
            {"a block from earlier in the file", mib, kBlock, false},
            {"a block of an earlier cycle", mib, -1, false},
            {"one byte of a stamp flipped", mib, -1, false},
            {"one bit flipped deep inside a block", mib, -1, false},
            {"two blocks swapped", mib, 2 * kBlock, false},
            {"blocks from further on, as a drive that wraps", mib, mib - kWrap, true},
            {"a wrap of whole buffers", mib, mib - 4 * 65536, true},
            // As where the file system put some of the file's end near the drive's start.
            {"a wrap, and a block from earlier at the end", mib, mib - kWrap + kBlock, true},
            {"a block from 4 MiB earlier", 6 * mib, kBlock, false},
            {"bytes 100-199 of a partial last block", mib + 300, -1, false},
            {"the part of a stamp that ends the file", mib + 8, -1, false},
        };
        // Each fault is tried with buffers smaller than a block, where a block and its check
        // spread over four transfers, and with larger ones, where sixteen blocks arrive together.
        for (const auto& row : faults)
            for (const int size : {1024, 65536})
                QTest::addRow("%s, %d KB buffers", row.fault, size / 1024)
                    << row.fault << row.length << size << row.misplaced << row.wraps;
    }
    void readBackNotAsWritten() {
        QFETCH(QString, fault);
        QFETCH(qint64, length);
        QFETCH(int, size);
        QFETCH(qint64, misplaced);
        QFETCH(bool, wraps);
        // Block 21 is the usual target. The fault that reaches back 4 MiB needs a place beyond
        // that, so it uses the fifth block after 4 MiB and is served block 5.
        const qint64 bad =
            fault == "a block from 4 MiB earlier" ? (4 << 20) + 5 * kBlock : 21 * kBlock;
        // The start of the block that holds the last byte: 1044480 in a file of exactly 1 MiB,
        // 1048576 when 300 or 8 bytes follow.
        const qint64 last = (length - 1) / kBlock * kBlock;
        Rig rig(size, length);
        // A first, undisturbed cycle supplies old data for the "earlier cycle" fault, and earlier
        // keeps it. written itself is filled again below with the file of the cycle under test.
        QByteArray written = RunKeepingFile(rig);
        const QByteArray earlier = written;
        // Expected describes the lines of one cycle, so those of the first must be gone before the
        // second starts.
        rig.list.lines.clear();
        // The bytes the fault changes, from and up to, and what each becomes.
        qint64 from = bad, to = bad + kBlock;
        std::function<std::uint8_t(qint64 at, std::uint8_t byte)> change;
        // Makes a fault that serves the byte at a fixed distance, positive for data from further
        // on. written is captured by reference because it gets this cycle's contents only later,
        // before the first read.
        const auto elsewhere = [&](qint64 distance) {
            return [&written, distance](qint64 at, std::uint8_t) {
                return std::uint8_t(written[at + distance]);
            };
        };
        if (fault == "a block of zeros") {
            change = [](qint64, std::uint8_t) {
                return std::uint8_t(0);
            };
        } else if (fault == "a block from earlier in the file") {
            change = elsewhere(-bad);
        } else if (fault == "a block of an earlier cycle") {
            change = [&earlier](qint64 at, std::uint8_t) {
                return std::uint8_t(earlier[at]);
            };
        } else if (fault == "one byte of a stamp flipped") {
            // Byte 7 of a stamp. The stamp then matches no block in the file, so nothing shows the
            // block as misplaced and exactly one byte counts as damaged.
            from = bad + 7, to = from + 1;
            change = [](qint64, std::uint8_t byte) {
                return std::uint8_t(byte ^ 0x10);
            };
        } else if (fault == "one bit flipped deep inside a block") {
            // Well past the 16 stamp bytes, so the stamp is right and only a comparison of the
            // data itself can find the flipped bit.
            from = bad + 2000, to = from + 1;
            change = [](qint64, std::uint8_t byte) {
                return std::uint8_t(byte ^ 0x10);
            };
        } else if (fault == "two blocks swapped") {
            to = bad + 2 * kBlock;
            change = [&written, bad](qint64 at, std::uint8_t) {
                return std::uint8_t(written[at < bad + kBlock ? at + kBlock : at - kBlock]);
            };
        } else if (fault.startsWith("blocks from further on")) {
            // Everything up to the last 339968 bytes is served from 339968 further on. Those last
            // bytes come back right, and they are what the drive is then said to keep.
            from = 0, to = length - kWrap;
            change = elsewhere(kWrap);
        } else if (fault == "a wrap, and a block from earlier at the end") {
            from = 0, to = length;
            // Three parts: up to length - kWrap the data comes from further on, the last block
            // comes from block 21, and what lies between is left as it was read.
            change = [&written, length, last](qint64 at, std::uint8_t byte) {
                if (at < length - kWrap)
                    return std::uint8_t(written[at + kWrap]);
                return at >= last ? std::uint8_t(written[at - last + 21 * kBlock]) : byte;
            };
        } else if (fault == "a wrap of whole buffers") {
            from = 0, to = length - 4 * 65536;
            change = elsewhere(4 * 65536);
        } else if (fault == "a block from 4 MiB earlier") {
            change = elsewhere(-(4 << 20));
        } else if (fault.startsWith("bytes 100-199")) {
            // Bytes 100 to 199 of a last block that is 300 bytes long: past its stamp and ending
            // before the file does, so a check that stopped at whole blocks would miss them.
            from = last + 100, to = last + 200;
            change = [](qint64, std::uint8_t byte) {
                return std::uint8_t(byte ^ 0xff);
            };
        } else {
            // The last block is 8 bytes long and holds just half a stamp, which cannot be looked
            // up as a place. The changed byte 3 must be found by comparing bytes.
            from = last + 3, to = from + 1;
            change = [](qint64, std::uint8_t byte) {
                return std::uint8_t(byte ^ 0x01);
            };
        }
        QByteArray served;
        // Changes the part of a transfer that overlaps [from, to), so a fault may begin or end
        // inside a buffer. What was served is kept, in order, for ExpectedOf to judge.
        rig.system.onRead = [&](std::uint8_t* data, std::size_t count, std::int64_t offset) {
            for (qint64 at = std::max(qint64(offset), from);
                 at < std::min(offset + qint64(count), to); ++at)
                data[at - offset] = change(at, data[at - offset]);
            served.append(reinterpret_cast<const char*>(data), qsizetype(count));
        };
        // written is this cycle's file by the time it is read back: the close comes after.
        rig.system.beforeFirstRead = [&] {
            written = Contents(rig.system.createdHandle);
        };
        const QString failure = FailureOf(rig);
        // The read-back must go to the end of the file even though wrong data was found earlier,
        // and it must ask for each byte once.
        QCOMPARE(served.size(), length);
        // The expected figures are themselves checked against the row first, so a fault that did
        // not produce what its name says is noticed here and not blamed on the cycle.
        const ExpectedCheck expected = ExpectedOf(written, served);
        QCOMPARE(expected.misplaced, std::max<qint64>(misplaced, 0));
        const qint64 wrong = expected.misplaced + expected.damaged;
        QVERIFY(wrong > 0);
        // For the plain wrap this is 1048576 - 708608 = 339968, the distance of the wrap. One more
        // misplaced block at the end takes off 4096.
        const qint64 kept = wraps ? length - wrong : 0;
        QCOMPARE(expected.kept, kept);

        QCOMPARE(failure, ReadFailure(rig.path, wrong, length, expected.first, kept));
        const ReadBackFigures& found = rig.test.Figures.ReadBack;
        QCOMPARE(found.checked, length);
        QCOMPARE(found.misplaced, expected.misplaced);
        QCOMPARE(found.damaged, expected.damaged);
        QCOMPARE(found.firstWrong, expected.first);
        QCOMPARE(found.lastWrong, expected.last);
        QCOMPARE(found.keptEstimate, kept);
        // The ranges are half-open, while lastWrong is the offset of the last wrong byte itself,
        // hence the + 1 below.
        const std::vector<FileRange>& ranges = found.ranges.Ranges();
        QVERIFY(!ranges.empty());
        QCOMPARE(ranges.front().start, expected.first);
        QCOMPARE(ranges.back().end, expected.last + 1);
        QCOMPARE(rig.test.Figures.BytesWritten, length);
        QCOMPARE(rig.test.Figures.BytesRead, length);
        // Rounded down to a whole KB, as the progress is: 1 MiB + 300 bytes shows as 1 MiB, with
        // either buffer size.
        const qint64 shown = length / 1024 * 1024;
        QCOMPARE(rig.list.lines, rig.Expected(WriteProgressLine(shown), ReadProgressLine(shown)));
        QVERIFY(!rig.FileExists());
        QVERIFY(!rig.test.Buffer);
    }

    // Wrong data all over the file is marked in a bounded number of ranges, each wrong byte in
    // one of them, and in order.
    void wrongRangesStayFew() {
        // One wrong byte every 8292 bytes. The extra 100 makes it fall at a different place in its
        // block each time instead of at the same offset all along.
        const qint64 length = 8 << 20, every = 2 * kBlock + 100;
        Rig rig(65536, length);
        rig.system.onRead = [&](std::uint8_t* data, std::size_t count, std::int64_t offset) {
            for (std::size_t i = 0; i < count; ++i)
                if ((offset + qint64(i)) % every == 50)
                    data[i] ^= 0x01;
        };
        // The message is not looked at here; catching the failure is enough to get at the figures.
        FailureOf(rig);
        const ReadBackFigures& found = rig.test.Figures.ReadBack;
        // Counts the offsets 50, 8342, 16634 and so on below the length, rounding up: 1012 for 8
        // MiB. That must be more than kMaxRanges, or no ranges would have to be merged.
        const qint64 flipped = (length - 50 + every - 1) / every;
        QCOMPARE(found.damaged, flipped);
        QVERIFY(flipped > qint64(WrongRanges::kMaxRanges));
        const std::vector<FileRange>& ranges = found.ranges.Ranges();
        QVERIFY(!ranges.empty() && ranges.size() <= WrongRanges::kMaxRanges);
        // Strictly less, so neighbours may not even touch: two ranges that met would have to be
        // one.
        for (std::size_t i = 1; i < ranges.size(); ++i)
            QVERIFY(ranges[i - 1].end < ranges[i].start);
        // Offsets and ranges both ascend, so one index moving forward is enough. A range that ends
        // at or before the offset cannot hold a later one either.
        std::size_t range = 0;
        for (qint64 at = 50; at < length; at += every) {
            while (range < ranges.size() && ranges[range].end <= at)
                ++range;
            QVERIFY2(range < ranges.size() && ranges[range].start <= at,
                     qPrintable(QString("byte %1 is in no range").arg(at)));
        }
        QCOMPARE(ranges.front().start, 50);
        QCOMPARE(ranges.back().end, found.lastWrong + 1);
    }

    // Wrong data found, then a cancel or a rest of the file that cannot be read: a cancel fails
    // with what the bytes read so far held; what could not be read is said first, then the wrong
    // data, and the figures keep what was found before it.
    void wrongDataThenTheReadEnds_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("a read error") << false;
    }
    void wrongDataThenTheReadEnds() {
        QFETCH(bool, cancel);
        // The wrong byte is at 12388, in the first buffer, and reading ends at 524288 after eight
        // buffers, so the damage is known well before the cancel or the error.
        const qint64 length = 1 << 20, bad = 3 * kBlock, end = 8 * 65536;
        Rig rig(65536, length);
        rig.system.onRead = [&](std::uint8_t* data, std::size_t count, std::int64_t offset) {
            for (std::size_t i = 0; i < count; ++i)
                if (offset + qint64(i) == bad + 100)
                    data[i] ^= 0x40;
            // The flag is raised in the transfer that reaches the end point. That transfer still
            // counts, which makes BytesRead come out at exactly eight buffers in both rows.
            if (cancel && offset + qint64(count) >= end)
                rig.test.Figures.Cancelled = true;
        };
        if (!cancel)
            rig.system.readFailsAfter = end;
        const QString failure = FailureOf(rig);
        QCOMPARE(rig.test.Figures.BytesRead, end);
        QCOMPARE(rig.test.Figures.ReadBack.checked, end);
        QCOMPARE(rig.test.Figures.ReadBack.damaged, qint64(1));
        // The wrong data is measured against the 512 KiB that were checked, not the whole file. In
        // the error row the path at its front is cut off, so that the sentence from "1 B of" on
        // can follow the one about the unreadable half.
        const QString wrong = ReadFailure(rig.path, 1, end, bad + 100);
        QCOMPARE(failure, cancel ? wrong
                                 : QString("Could not read file: %1: %2 of %3 could not be read "
                                           "(Input/output error), the first at %4. %5")
                                       .arg(QString::fromStdString(rig.path),
                                            QString::fromStdString(SizeWithBytesText(length - end)),
                                            QString::fromStdString(SizeText(length)),
                                            QString::fromStdString(OffsetText(end)),
                                            wrong.mid(wrong.indexOf(": 1 B of ") + 2)));
    }

    // What fails on the medium is counted to the 4 KiB block and read on past: what lies around
    // it comes back and is checked where it belongs. A long stretch costs a few tries, not one a
    // block; one at either end of the file reads as a drive that keeps less than it shows.
    void readsOnPastWhatCannotBeRead_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QList<qint64>>("bad"); // [start, end) pairs of bytes that fail
        QTest::addColumn<bool>("keepsLess");
        // Where the file lies on the drive: (file, drive, length) triples; none: in its order.
        QTest::addColumn<QList<qint64>>("layout");
        const qint64 mib = 1 << 20;
        QTest::newRow("three sectors in one block, 1 KB buffers")
            << 1024 << mib << QList<qint64>{5 * kBlock + 512, 5 * kBlock + 2048} << false
            << QList<qint64>();
        // 1536 bytes around the boundary at 8192 touch blocks 1 and 2, so 8192 bytes, from 4096 up
        // to 12288, count as unreadable.
        QTest::newRow("three sectors across two blocks, 64 KB buffers")
            << 65536 << mib << QList<qint64>{2 * kBlock - 512, 2 * kBlock + 1024} << false
            << QList<qint64>();
        QTest::newRow("the first block")
            << 65536 << mib << QList<qint64>{0, 1} << false << QList<qint64>();
        // The last block is 1000 bytes long. The expected range must end with the file and not at
        // the next multiple of 4096.
        QTest::newRow("the last block, partial, 1 KB buffers")
            << 1024 << mib + 1000 << QList<qint64>{mib + 10, mib + 20} << false << QList<qint64>();
        // The second stretch touches the blocks from 36864 up to 53248 after the first MiB. With
        // the first stretch that makes two separate ranges of 4096 and 16384 bytes inside one
        // transfer.
        QTest::newRow("two stretches in one transfer, 1024 KB buffers")
            << (1 << 20) << 4 * mib
            << QList<qint64>{mib + kBlock, mib + 2 * kBlock, mib + 40000, mib + 50000} << false
            << QList<qint64>();
        // Starts on a block boundary and ends 7 bytes into a block, which then counts whole.
        // Readable data follows, so nothing points to a drive that keeps less.
        QTest::newRow("2 MiB in the middle")
            << 65536 << 8 * mib << QList<qint64>{3 * mib + 3 * kBlock, 5 * mib + kBlock + 7}
            << false << QList<qint64>();
        QTest::newRow("the file's last quarter")
            << 512 * 1024 << 8 * mib << QList<qint64>{6 * mib, 8 * mib} << true << QList<qint64>();
        QTest::newRow("the file's first quarter, 4 KB buffers")
            << 4096 << 8 * mib << QList<qint64>{0, 2 * mib} << true << QList<qint64>();
        // As ext4 puts a file that fills it: from its second group on, its end in the first.
        QTest::newRow("the file's middle, which lies at the drive's end")
            << 65536 << 8 * mib << QList<qint64>{3 * mib, 5 * mib} << true
            << QList<qint64>{0, 0, 3 * mib, 3 * mib, 100 * mib, 2 * mib, 5 * mib, 3 * mib, 3 * mib};
        // The layout puts the failing quarter at 3 to 5 MiB on the drive, with other parts of the
        // file below it and above it. It ends the file but not the drive, so no estimate is made.
        QTest::newRow("the file's last quarter, which lies in the drive's middle")
            << 65536 << 8 * mib << QList<qint64>{6 * mib, 8 * mib} << false
            << QList<qint64>{0, 0, 3 * mib, 3 * mib, 8 * mib, 3 * mib, 6 * mib, 3 * mib, 2 * mib};
    }
    void readsOnPastWhatCannotBeRead() {
        QFETCH(int, size);
        QFETCH(qint64, length);
        QFETCH(QList<qint64>, bad);
        QFETCH(bool, keepsLess);
        QFETCH(QList<qint64>, layout);
        Rig rig(size, length);
        // The size the drive claims, which the message quotes beside the estimate.
        rig.system.driveBytes = 16 << 20;
        // Three numbers make one extent. With an empty list nothing is added, and the rig keeps
        // its default order.
        for (qsizetype i = 0; i + 2 < layout.size(); i += 3)
            rig.system.layout->push_back({layout[i], layout[i + 1], layout[i + 2]});
        // The blocks that hold a byte that fails, joined where they touch.
        std::vector<FileRange> expected;
        for (qsizetype i = 0; i < bad.size(); i += 2) {
            rig.system.unreadable.emplace_back(bad[i], bad[i + 1]);
            // The start is rounded down to its block. The end is rounded up from the last failing
            // byte, bad[i + 1] - 1, so a stretch that ends on a boundary does not take in the next
            // block; the file's length caps it.
            const FileRange blocks{bad[i] / kBlock * kBlock,
                                   std::min(length, (bad[i + 1] - 1) / kBlock * kBlock + kBlock)};
            if (!expected.empty() && expected.back().end == blocks.start)
                expected.back().end = blocks.end;
            else
                expected.push_back(blocks);
        }
        qint64 unreadable = 0;
        for (const FileRange& range : expected)
            unreadable += range.end - range.start;

        const QString failure = FailureOf(rig);
        const ReadBackFigures& found = rig.test.Figures.ReadBack;
        QCOMPARE(rig.test.Figures.BytesWritten, length);
        QCOMPARE(found.unreadable, unreadable);
        QCOMPARE(found.firstUnreadable, expected.front().start);
        QCOMPARE(found.unreadableError, EIO);
        const std::vector<FileRange>& ranges = found.unreadableRanges.Ranges();
        QCOMPARE(ranges.size(), expected.size());
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            QCOMPARE(ranges[i].start, expected[i].start);
            QCOMPARE(ranges[i].end, expected[i].end);
        }
        // Bytes that could not be read are counted apart from wrong ones. They are neither checked
        // nor part of BytesRead, so checked and unreadable together make up the length.
        QCOMPARE(found.Wrong(), 0);
        QCOMPARE(found.checked, length - unreadable);
        QCOMPARE(rig.test.Figures.BytesRead, found.checked);
        // What came back is the estimate: for the last quarter of 8 MiB that is 6 MiB. In the
        // other rows it is 0 and the sentence is left out.
        const qint64 kept = keepsLess ? length - unreadable : 0;
        QCOMPARE(found.keptEstimate, kept);
        QString reason = QString("%1 of %2 could not be read (Input/output error), the first at %3")
                             .arg(QString::fromStdString(SizeWithBytesText(unreadable)),
                                  QString::fromStdString(SizeText(length)),
                                  QString::fromStdString(OffsetText(expected.front().start)));
        // The drive's size as sold: 16 MiB is 17 MB.
        if (keepsLess)
            reason += QString("; the drive seems to keep only about %1 of the 17 MB it shows")
                          .arg(QString::fromStdString(SizeWithBytesText(kept)));
        QCOMPARE(
            failure,
            QString("Could not read file: %1: %2").arg(QString::fromStdString(rig.path), reason));
        // All eight lines are there, because a read that goes past bad stretches still finishes
        // its phase before the failure is thrown.
        QCOMPARE(rig.list.lines.size(), std::size_t(8));
        // Counts the reads that began inside an unreadable range. Two MiB are 512 blocks, so the
        // bound of 40 holds only if the stretch is crossed in growing steps instead of block by
        // block.
        qint64 failedTries = 0;
        for (const std::int64_t offset : rig.system.directReads)
            failedTries += std::any_of(expected.begin(), expected.end(), [&](const FileRange& r) {
                return offset >= r.start && offset < r.end;
            });
        QVERIFY2(failedTries <= 40, qPrintable(QString("%1 tries failed").arg(failedTries)));
        QVERIFY(!rig.FileExists());
    }

    // A cancel ends the read phase after the try under way, however long the stretch that cannot
    // be read; what was tried counts, and the cycle still fails for it.
    void cancelIsTakenBetweenTries() {
        const qint64 mib = 1 << 20;
        Rig rig(65536, 4 * mib);
        rig.system.unreadable.emplace_back(mib, 3 * mib);
        // Past the tries that narrow the failed transfer down to its first block, a few of the
        // growing skip.
        const std::size_t tries = 14;
        // Raises the flag when 14 reads have been recorded. The one under way is still finished,
        // which makes 15, and no further one may start.
        rig.system.onTransfer = [&] {
            if (rig.system.directReads.size() == tries)
                rig.test.Figures.Cancelled = true;
        };
        const QString failure = FailureOf(rig);
        QCOMPARE(rig.system.directReads.size(), tries + 1);
        // What came before the stretch is the first MiB, and nothing after it was reached, so
        // BytesRead stops there.
        QCOMPARE(rig.test.Figures.BytesRead, mib);
        const ReadBackFigures& found = rig.test.Figures.ReadBack;
        QCOMPARE(found.firstUnreadable, mib);
        // Several blocks were tried before the cancel, but the rest of the 2 MiB stretch was not,
        // so it must not be reported as unreadable.
        QVERIFY(found.unreadable >= 4 * kBlock && found.unreadable < 2 * mib);
        QVERIFY2(
            failure.endsWith(QString(": %1 of 4 MiB could not be read (Input/output "
                                     "error), the first at 1 MiB, byte %2")
                                 .arg(QString::fromStdString(SizeWithBytesText(found.unreadable)))
                                 .arg(mib)),
            qPrintable(failure));
    }

    void bufferSizeChangeCountsFromNextCycle() {
        Rig rig(4096, 5 * 4096);
        // Changes the setting from inside the running cycle. A cycle that took it up halfway would
        // write past the end of the buffer it had allocated, or with mixed sizes.
        rig.pump.onProcess = [&] {
            rig.test.BufferSize = 8192;
        };
        rig.Run();
        QCOMPARE(rig.test.Figures.BytesWritten, qint64(5 * 4096));
        QCOMPARE(rig.test.Figures.BytesRead, qint64(5 * 4096));
        QVERIFY(std::all_of(rig.system.writeSizes.begin(), rig.system.writeSizes.end(),
                            [](std::size_t n) { return n == 4096; }));

        rig.system.writeSizes.clear();
        rig.Run();
        // Only the first write is looked at: 20480 bytes are two buffers of 8192 and 4096 more, so
        // the last write is not a full one.
        QCOMPARE(rig.system.writeSizes.front(), std::size_t(8192));
    }

    // Each phase's profile ends at the figures its lines report and never falls; a phase of a
    // single transfer still has its point.
    void profilesEndAtTheReportedFigures_data() {
        QTest::addColumn<int>("bufferSize");
        QTest::addColumn<qint64>("capacity");
        QTest::addColumn<bool>("cancelledBefore");
        QTest::newRow("whole buffers") << 4096 << qint64(40960) << false;
        QTest::newRow("less than one buffer free") << 65536 << qint64(1000) << false;
        QTest::newRow("nothing free") << 4096 << qint64(0) << false;
        QTest::newRow("cancelled at once") << 4096 << qint64(40960) << true;
        // 3000 buffers of 1 KB offer a point each, more than a profile holds, so points have to be
        // dropped while the last one still matches the final figure.
        QTest::newRow("more updates than points") << 1024 << qint64(3000 * 1024) << false;
    }
    void profilesEndAtTheReportedFigures() {
        QFETCH(int, bufferSize);
        QFETCH(qint64, capacity);
        QFETCH(bool, cancelledBefore);
        Rig rig(bufferSize, capacity);
        rig.system.countOnly = true;
        rig.test.Figures.Cancelled = cancelledBefore;
        rig.Run();
        // The profiles are held by reference into the rig's figures, which outlive this array.
        // days is the phase time as stored, turned into seconds for the comparison.
        const struct {
            const RateProfile& profile;
            std::int64_t bytes;
            double days;
        } phases[] = {
            {rig.test.Figures.WriteProfile, rig.test.Figures.BytesWritten,
             rig.test.Figures.WriteTime},
            {rig.test.Figures.ReadProfile, rig.test.Figures.BytesRead, rig.test.Figures.ReadTime}};
        for (const auto& phase : phases) {
            const auto& points = phase.profile.Points();
            // Holds even with nothing free, where no byte was moved: the profile then has a point
            // at zero bytes.
            QVERIFY(!points.empty());
            QVERIFY(points.size() <= RateProfile::kMaxPoints);
            QCOMPARE(points.back().bytes, phase.bytes);
            QCOMPARE(points.back().seconds, phase.days * 86400);
            for (std::size_t i = 1; i < points.size(); ++i) {
                // Equal neighbours are allowed, because two updates may share a byte count or fall
                // on the same reading of the clock.
                QVERIFY(points[i].bytes >= points[i - 1].bytes);
                QVERIFY(points[i].seconds >= points[i - 1].seconds);
            }
        }
    }

    void progressIsPacedToDisplayFrames() {
        // Enough tiny transfers that a repaint for each would far exceed the bound below, however
        // fast the scripted volume is.
        const int transfers = 20000;
        Rig rig(1024, std::int64_t(transfers) * 1024);
        rig.system.countOnly = true;
        rig.test.ProgressInterval = 1.0 / 60;
        rig.Run();
        const double seconds = (rig.test.Figures.WriteTime + rig.test.Figures.ReadTime) * 86400;
        // Pacing reads a clock that moves in ticks, so two updates may stand up to one tick
        // closer than a frame; each phase also shows its first and last figure.
        timespec tick{};
        clock_getres(CLOCK_MONOTONIC_COARSE, &tick);
        // With a tick of 4 ms the gap may shrink from 16.7 to 12.7 ms. If both phases took 0.1 s
        // together, that allows 7.9 paced updates, and the 4 extra are the first and last of the
        // two phases, so 11 repaints pass.
        const double shortestGap = 1.0 / 60 - tick.tv_sec - tick.tv_nsec * 1e-9;
        // Repaints, not the pump's calls: the write-behind also lets events in, on a clock of
        // its own.
        QVERIFY(rig.list.repaints >= 2);
        QVERIFY2(rig.list.repaints <= seconds / shortestGap + 4,
                 qPrintable(QString("%1 updates in %2 s").arg(rig.list.repaints).arg(seconds)));
        // Pacing may skip figures on the way but not the last one: both lines must end at 20480000
        // bytes.
        QCOMPARE(rig.list.lines, rig.Expected(WriteProgressLine(transfers * 1024),
                                              ReadProgressLine(transfers * 1024)));
    }
};

QTEST_GUILESS_MAIN(CycleTest)
#include "cycle_test.moc"
