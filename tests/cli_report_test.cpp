#include "cli/cycles.h"
#include "cli/options.h"
#include "cli/printed_message_list.h"
#include "cycle_record/record_json.h"
#include "cycle_record/record_metrics.h"
#include "history/history_store.h"
#include "platform/process/front_process.h"
#include "support/faulty_system.h"
#include "support/history_lock.h"
#include "support/phase_fields.h"
#include "support/recording_list.h"
#include "support/scripted_pump.h"
#include "test_cycle/cycle.h"
#include "test_cycle/report_lines.h"

#include <cerrno>

#include <QtTest>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include <pthread.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace test_cycle;
using Lines = std::vector<std::string>;

namespace {

// Hands every call on to the list under test and to a recording of what the cycle meant.
class TeeList : public MessageList {
public:
    // Keeps references only, so both lists must outlive this one.
    TeeList(MessageList& first, MessageList& second) : first_(first), second_(second) {}
    void Add(const std::string& line) override {
        first_.Add(line);
        second_.Add(line);
    }
    void Delete(int index) override {
        first_.Delete(index);
        second_.Delete(index);
    }
    // The count comes from the first list alone. An index worked out from it fits the second list
    // too, because both see the same Add, Delete and Clear calls; a line added to just one of them
    // would break that.
    int Count() const override { return first_.Count(); }
    void Clear() override {
        first_.Clear();
        second_.Clear();
    }
    void RepaintNow() override {
        first_.RepaintNow();
        second_.RepaintNow();
    }

private:
    MessageList& first_;
    MessageList& second_;
};

// Lets a unique_ptr own a FILE. The pointer skips its deleter when it is null, so a failed
// tmpfile() never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads the whole file from its start, whatever the position was. The flush comes first so that
// text still in this stream's buffer is in the file before it is read. The position is left at the
// end.
std::string ContentsOf(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char chunk[4096];
    // A short chunk is still appended; the loop ends when fread gives 0, which it does at the end
    // of the file and also on a read error.
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        text.append(chunk, n);
    return text;
}

// A run of cycles in a child process of its own, as a program runs them: its options name
// the directory, and its output goes to files the test reads.
struct CyclesInChild {
    // Runs cycles with options, after prepare (in the child, before the run) has set the
    // system and the options; returns the child's wait status.
    int Run(const std::function<void(FaultySystem&, cli::Options&)>& prepare) {
        const pid_t child = ::fork();
        if (child == 0) {
            FaultySystem system;
            cli::Options options;
            options.bufferKilobytes = 64;
            options.directory = QFile::encodeName(dir.path()).toStdString();
            prepare(system, options);
            ::_exit(cli::RunCycles(options, system, out.get(), err.get()));
        }
        int status = -1;
        return child > 0 && ::waitpid(child, &status, 0) == child ? status : -1;
    }

    QTemporaryDir dir;
    const std::unique_ptr<std::FILE, FileCloser> out{std::tmpfile()};
    const std::unique_ptr<std::FILE, FileCloser> err{std::tmpfile()};
};

// What a terminal shows for the text: a carriage return goes back to the start of the line,
// and what follows is written over what stood there.
Lines AsShown(const std::string& text) {
    // Begins with one empty line because the characters are put into lines.back(), which needs a
    // line to exist.
    Lines lines{""};
    std::size_t column = 0;
    for (const char c : text) {
        if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else if (c == '\r') {
            column = 0;
        } else {
            std::string& line = lines.back();
            // Overwrites without erasing: "abcdef\rXY" becomes "XYcdef". Leftovers of a longer
            // earlier text therefore stay in the result and make a comparison fail, as they would
            // stay visible on a screen.
            if (column < line.size())
                line[column] = c;
            else
                line += c;
            ++column;
        }
    }
    // Each newline opens a new line, so "a\nb\n" has given "a", "b" and an empty one. Text that
    // does not end with a newline loses its unfinished last line here.
    lines.pop_back(); // after the last newline
    return lines;
}

// Splits at newlines only, so a carriage return stays inside its line and shows up in a
// comparison. What follows the last newline is dropped: "a\nb" gives just "a".
Lines AsPrinted(const std::string& text) {
    Lines lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

} // namespace

// Lets the optional travel through QVariant, which the test table needs for its "bytes" column and
// QFETCH. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(std::optional<std::int64_t>)

class CliReportTest : public QObject {
    Q_OBJECT

private slots:
    // A real cycle on a bounded volume, its progress shown after every transfer: the printed
    // lines are exactly the cycle's final lines, and a terminal also sees the count go up.
    void printedLines_data() {
        QTest::addColumn<bool>("terminal");
        QTest::newRow("not a terminal") << false;
        QTest::newRow("terminal") << true;
    }
    void printedLines() {
        QFETCH(bool, terminal);
        const std::unique_ptr<std::FILE, FileCloser> out(std::tmpfile());
        QVERIFY(out);
        cli::PrintedMessageList printed(out.get(), terminal
                                                       ? cli::PrintedMessageList::Output::Terminal
                                                       : cli::PrintedMessageList::Output::Plain);
        RecordingList recorded;
        TeeList list(printed, recorded);
        ScriptedPump pump;
        FaultySystem system;
        system.capacity = 40960;
        DiskTest test(list, pump, system);
        test.BufferSize = 4096;
        test.ProgressInterval = 0;
        QTemporaryDir dir;

        Lines expected;
        for (int cycle = 0; cycle < 2; ++cycle) {
            test.Figures.BytesWritten = test.Figures.BytesRead = 0;
            list.Clear();
            list.Add(kStartLine);
            test.RunDiskTest(dir.filePath("Disk Speed Test File").toStdString());
            printed.Finish();
            QCOMPARE(recorded.lines.size(), std::size_t(9));
            expected.insert(expected.end(), recorded.lines.begin(), recorded.lines.end());
        }
        const std::string text = ContentsOf(out.get());

        QCOMPARE(terminal ? AsShown(text) : AsPrinted(text), expected);
        if (terminal) {
            QVERIFY(text.find("\r4096 bytes written...\r8192 bytes written...") !=
                    std::string::npos);
            QVERIFY(text.find("\r4096 bytes read...\r8192 bytes read...") != std::string::npos);
        } else {
            QVERIFY(text.find('\r') == std::string::npos);
            QVERIFY(text.find(WriteProgressLine(4096)) == std::string::npos);
        }
    }

    void sizes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<std::int64_t>>("bytes");
        // An empty optional is the expected answer for text that ParseSize must turn down.
        const std::optional<std::int64_t> refused;
        QTest::newRow("bytes") << "1" << std::optional<std::int64_t>(1);
        QTest::newRow("K") << "100K" << std::optional<std::int64_t>(102400);
        QTest::newRow("lower-case k") << "100k" << std::optional<std::int64_t>(102400);
        QTest::newRow("M") << "4M" << std::optional<std::int64_t>(4194304);
        // 3 * 2^30 lies past the signed 32-bit range, so this row and the next fail if the
        // arithmetic is done in int.
        QTest::newRow("G") << "3G" << std::optional<std::int64_t>(3221225472);
        QTest::newRow("T") << "2T" << std::optional<std::int64_t>(2199023255552);
        QTest::newRow("largest") << "9223372036854775807"
                                 << std::optional<std::int64_t>(9223372036854775807);
        // 8388607 is 2^23 - 1, and T multiplies by 2^40, giving 2^63 - 2^40, which still fits. One
        // more, 8388608T, is exactly 2^63 and overflows by one, though the number before the
        // suffix is small; the check has to cover the multiplication as well as the digits.
        QTest::newRow("largest in T") << "8388607T" << std::optional<std::int64_t>(8388607LL << 40);
        QTest::newRow("past the largest") << "9223372036854775808" << refused;
        QTest::newRow("past the largest in T") << "8388608T" << refused;
        // Zero is refused with and without a suffix, so a caller never gets a size of 0 from these
        // spellings.
        QTest::newRow("zero") << "0" << refused;
        QTest::newRow("zero with a suffix") << "0M" << refused;
        QTest::newRow("negative") << "-1" << refused;
        QTest::newRow("plus sign") << "+1" << refused;
        QTest::newRow("fraction") << "1.5M" << refused;
        QTest::newRow("suffix alone") << "M" << refused;
        QTest::newRow("two letters") << "4MB" << refused;
        QTest::newRow("unknown suffix") << "4P" << refused;
        QTest::newRow("blank around") << " 4" << refused;
        QTest::newRow("empty") << "" << refused;
    }
    void sizes() {
        QFETCH(QString, text);
        QFETCH(std::optional<std::int64_t>, bytes);
        QCOMPARE(cli::ParseSize(text.toStdString()), bytes);
    }

    void jsonReport() {
        cycle_record::CycleRecord figures;
        figures.host = "build-3";
        figures.cycle = 3;
        figures.timestamp = QDateTime(QDate(2026, 12, 23), QTime(20, 31, 5, 123), Qt::UTC);
        figures.directory = "/media/stick";
        figures.volume = {"/media", "vfat", "/dev/sdb1", "SanDisk Ultra", 32010928128};
        figures.bufferBytes = 65536;
        figures.bytesWritten = 1048576;
        figures.writeSeconds = 0.5; // 2048 KB/sec
        figures.writeCancelled = true;
        figures.writeProfile = {{0.25, 524288}, {0.5, 1048576}};
        figures.bytesRead = 1048576;
        figures.readSeconds = 0; // no time: no rate
        figures.readProfile = {{0, 1048576}};
        figures.readBack.checked = 1048576; // every byte as written
        const QByteArray line = cycle_record::JsonLine(figures);
        QVERIFY(line.endsWith('\n'));
        QCOMPARE(line.count('\n'), 1);
        QJsonParseError error{};
        const QJsonObject object = QJsonDocument::fromJson(line, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject expected{
            {"version", TESTDISKSPEED_VERSION},
            {"host", "build-3"},
            {"timestamp", "2026-12-23T20:31:05.123Z"},
            {"cycle", 3},
            {"directory", "/media/stick"},
            {"volume", QJsonObject{{"mount_point", "/media"},
                                   {"filesystem", "vfat"},
                                   {"device", "/dev/sdb1"},
                                   {"drive", "SanDisk Ultra"},
                                   {"drive_bytes", qint64(32010928128)}}},
            {"buffer_bytes", 65536},
            {"size_limit_bytes", QJsonValue()},
            {"bytes_written", 1048576},
            {"write_seconds", 0.5},
            {"write_kb_per_sec", 2048},
            {"write_bytes_per_sec", 2097152},
            {"write_cancelled", true},
            {"write_limited", false},
            {"write_profile", QJsonArray{QJsonArray{0.25, 524288}, QJsonArray{0.5, 1048576}}},
            {"bytes_read", 1048576},
            {"read_seconds", 0},
            {"read_kb_per_sec", QJsonValue()},
            {"read_bytes_per_sec", QJsonValue()},
            {"read_cancelled", false},
            {"read_profile", QJsonArray{QJsonArray{0, 1048576}}},
            {"bytes_checked", 1048576},
            {"bytes_wrong", 0},
            {"bytes_misplaced", 0},
            {"bytes_damaged", 0},
            {"first_wrong_byte", QJsonValue()},
            {"last_wrong_byte", QJsonValue()},
            {"kept_bytes_estimate", QJsonValue()},
            {"wrong_ranges", QJsonArray()},
            {"bytes_unreadable", 0},
            {"first_unreadable_byte", QJsonValue()},
            {"unreadable_ranges", QJsonArray()},
        };
        QCOMPARE(object, expected);
    }

    // A start given in another zone is written in UTC.
    void jsonTimestampInUtc() {
        cycle_record::CycleRecord figures;
        // 01:02:03.004 at an offset of 3600 seconds is 00:02:03.004 in UTC. The 4 milliseconds
        // must be padded to three digits, or they would read as .4.
        figures.timestamp =
            QDateTime(QDate(2026, 12, 24), QTime(1, 2, 3, 4), Qt::OffsetFromUTC, 3600);
        const QJsonObject object =
            QJsonDocument::fromJson(cycle_record::JsonLine(figures)).object();
        QCOMPARE(object["timestamp"].toString(), "2026-12-24T00:02:03.004Z");
    }

    // A cycle that fails, on a real directory with the failure put in by the file routines:
    // the run prints one object with the failure's message as standard error gives it, the
    // step that failed and the system's error number (null where the cycle found the fault
    // itself), the figures of the phases that reported, nulls for the phase it never reached,
    // and exits 1.
    // Another program holding the history's lock ends no run and loses no cycle: the cycles
    // wait, in order, while the next ones run, which is said once; at the run's end they are
    // waited for a while, then the run fails naming how many were not kept.
    void historyLockedByAnother_data() {
        QTest::addColumn<bool>("letGo"); // in the second cycle; otherwise after the run
        QTest::newRow("let go during the next cycle") << true;
        QTest::newRow("held past the run's end") << false;
    }
    void historyLockedByAnother() {
        QFETCH(bool, letGo);
        QTemporaryDir dir;
        QTemporaryDir state;
        QVERIFY(dir.isValid() && state.isValid());
        const QByteArray stateBefore = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        const auto restore = qScopeGuard([&] { qputenv("XDG_STATE_HOME", stateBefore); });
        const QString path = state.filePath("testdiskspeed/history.sqlite");
        cycle_record::CycleRecord earlier;
        earlier.cycle = 9;
        history::HistoryStore(path).Append(earlier);
        HistoryLock lock(path);
        QVERIFY(lock.Held());
        const std::unique_ptr<std::FILE, FileCloser> out(std::tmpfile());
        const std::unique_ptr<std::FILE, FileCloser> err(std::tmpfile());
        QVERIFY(out && err);
        FaultySystem system;
        int cyclesRead = 0;
        // The second cycle goes on once the first one's wait is told: the news comes while a
        // cycle runs.
        system.onRead = [&](std::uint8_t*, std::size_t, std::int64_t offset) {
            if (offset != 0 || ++cyclesRead != 2 || !letGo)
                return;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            struct stat status {};
            while (::fstat(::fileno(err.get()), &status) == 0 && status.st_size == 0 &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            lock.LetGo();
        };
        cli::Options options;
        options.bufferKilobytes = 64;
        options.sizeLimit = 256 << 10;
        options.cycles = 2;
        options.history = true;
        options.historyLockWait = std::chrono::milliseconds(letGo ? 600000 : 300);
        options.directory = QFile::encodeName(dir.path()).toStdString();

        QCOMPARE(cli::RunCycles(options, system, out.get(), err.get()), letGo ? 0 : 1);

        QCOMPARE(cyclesRead, 2);
        const QByteArray name = QFile::encodeName(path);
        QByteArray expected =
            "testdiskspeed-cli: The history is locked by another program: " + name +
            ": its cycles wait, and go in when the lock goes.\n";
        if (!letGo)
            expected += "testdiskspeed-cli: Could not keep 2 cycles in the history: " + name +
                        " stayed locked by another program.\n";
        QCOMPARE(QByteArray::fromStdString(ContentsOf(err.get())), expected);
        lock.LetGo();
        history::HistoryStore store(path);
        QList<int> kept;
        store.ForEachOldest(std::nullopt,
                            [&](const cycle_record::CycleRecord& record) { kept << record.cycle; });
        QCOMPARE(kept, letGo ? QList<int>({9, 1, 2}) : QList<int>({9}));
    }

    void jsonFailedCycle_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("message"); // after the path
        QTest::addColumn<bool>("wrote");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("errorNumber"); // 0: null
        QTest::newRow("create fails") << "create" << QByteArray(": Permission denied.") << false
                                      << false << "create" << EACCES;
        QTest::newRow("the name cannot be removed")
            << "remove" << QByteArray(": Operation not permitted.") << false << false << "create"
            << EPERM;
        QTest::newRow("a write fails")
            << "write" << QByteArray(": Input/output error.") << true << false << "write" << EIO;
        QTest::newRow("a write-back fails") << "write-back" << QByteArray(": Input/output error.")
                                            << true << false << "flush" << EIO;
        QTest::newRow("the flush fails")
            << "flush" << QByteArray(": Input/output error.") << true << false << "flush" << EIO;
        QTest::newRow("reopening fails")
            << "open" << QByteArray(": Bad file descriptor.") << true << false << "open" << EBADF;
        QTest::newRow("a read fails")
            << "read"
            << QByteArray(": 768 KiB (786432 bytes) of 1 MiB could not be read (Input/output "
                          "error), the first at 256 KiB, byte 262144.")
            << true << true << "read" << EIO;
        QTest::newRow("the read-back ends early")
            << "short" << QByteArray(": 512 KiB (524288 bytes) of 1 MiB came back.") << true << true
            << "read" << 0;
        QTest::newRow("a block comes back wrong")
            << "wrong"
            << QByteArray(": 1 B of 1 MiB did not come back as written, the first at 384 KiB"
                          ", byte 393216.")
            << true << true << "verify" << 0;
    }
    void jsonFailedCycle() {
        QFETCH(QString, fault);
        QFETCH(QByteArray, message);
        QFETCH(bool, wrote);
        QFETCH(bool, read);
        QFETCH(QString, step);
        QFETCH(int, errorNumber);
        QTemporaryDir dir;
        FaultySystem system;
        if (fault == "create") {
            system.namelessError = EACCES;
        } else if (fault == "remove") {
            system.namelessError = EOPNOTSUPP;
            system.removeNameError = EPERM;
        } else if (fault == "write") {
            system.writeFailsAfter = 262144;
        } else if (fault == "write-back") {
            system.waitError = EIO;
        } else if (fault == "flush") {
            system.flushError = EIO;
        } else if (fault == "open") {
            system.rewindError = EBADF;
        } else if (fault == "read") {
            system.readFailsAfter = 262144;
        } else if (fault == "short") {
            system.readEndsAfter = 524288;
        } else {
            system.onRead = [](std::uint8_t* data, std::size_t count, std::int64_t offset) {
                if (offset <= 393216 && offset + std::int64_t(count) > 393216)
                    data[393216 - offset] ^= 1;
            };
        }
        cli::Options options;
        options.bufferKilobytes = 64;
        options.sizeLimit = 1 << 20;
        options.json = true;
        options.cycles = 2; // the failure ends the run
        options.directory = QFile::encodeName(dir.path()).toStdString();
        const std::unique_ptr<std::FILE, FileCloser> out(std::tmpfile());
        const std::unique_ptr<std::FILE, FileCloser> err(std::tmpfile());
        QVERIFY(out && err);

        QCOMPARE(cli::RunCycles(options, system, out.get(), err.get()), 1);

        const QByteArray stderrText = QByteArray::fromStdString(ContentsOf(err.get()));
        const QByteArray path = QFile::encodeName(dir.filePath("Disk Speed Test File"));
        const QByteArray what = fault == "create"   ? "Could not create file: "
                                : fault == "remove" ? "Could not remove file: "
                                : fault == "open"   ? "Could not open file: "
                                : read              ? "Could not read file: "
                                                    : "Could not write file: ";
        QCOMPARE(stderrText, "testdiskspeed-cli: " + what + path + message + "\n");
        const QByteArray text = QByteArray::fromStdString(ContentsOf(out.get()));
        QCOMPARE(text.count('\n'), 1);
        QJsonParseError error{};
        const QJsonObject object = QJsonDocument::fromJson(text, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(object["error"].toString(), QString(what + path + message));
        QCOMPARE(object["error_phase"].toString(), step);
        QCOMPARE(object["error_errno"],
                 errorNumber != 0 ? QJsonValue(errorNumber) : QJsonValue(QJsonValue::Null));
        QCOMPARE(object["host"].toString(), QSysInfo::machineHostName());
        QCOMPARE(object["cycle"].toInt(), 1);
        QCOMPARE(object["buffer_bytes"].toInt(), 65536);
        VerifyPhaseFields(object, wrote, read);
        if (QTest::currentTestFailed())
            return;
        // What the phases reached: a write that failed after 256 KiB moved those; a failed
        // flush came after all of it.
        if (wrote && fault != "write-back")
            QCOMPARE(object["bytes_written"].toInteger(), fault == "write" ? 262144 : 1 << 20);
        if (read)
            QCOMPARE(object["bytes_read"].toInteger(), fault == "read"    ? 262144
                                                       : fault == "short" ? 524288
                                                                          : 1 << 20);
        // The wrong byte, in fields of its own; the read went on to the end.
        if (fault == "wrong") {
            QCOMPARE(object["bytes_checked"].toInteger(), 1 << 20);
            QCOMPARE(object["bytes_wrong"].toInteger(), 1);
            QCOMPARE(object["bytes_damaged"].toInteger(), 1);
            QCOMPARE(object["bytes_misplaced"].toInteger(), 0);
            QCOMPARE(object["first_wrong_byte"].toInteger(), 393216);
            QCOMPARE(object["last_wrong_byte"].toInteger(), 393216);
            QVERIFY(object["kept_bytes_estimate"].isNull());
            QCOMPARE(object["wrong_ranges"].toArray(), (QJsonArray{QJsonArray{393216, 393217}}));
            QCOMPARE(object["bytes_unreadable"].toInteger(-1), 0);
        }
        for (const QString phase : {"write", "read"}) {
            const QJsonArray profile = object[phase + "_profile"].toArray();
            if (profile.isEmpty())
                continue;
            const QJsonArray last = profile.last().toArray();
            QCOMPARE(last[1].toInteger(),
                     object[phase == "write" ? "bytes_written" : "bytes_read"].toInteger());
            QCOMPARE(last[0].toDouble(), object[phase + "_seconds"].toDouble());
        }
    }

    // The metrics name the volume in labels the format can carry, whatever the mount point's
    // bytes, and leave out what a failed cycle did not measure.
    void metricsText_data() {
        QTest::addColumn<QByteArray>("mountPoint");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("reached");     // both phases reported
        QTest::addColumn<qint64>("misplaced"); // bytes that came back from elsewhere
        QTest::addColumn<QByteArray>("labels");
        QTest::addColumn<QString>("step"); // of a failure
        QTest::addColumn<int>("errorNumber");
        const QByteArray rest = ",device=\"/dev/sdb1\",fstype=\"vfat\",buffer_bytes=\"65536\"}";
        QTest::newRow("ran") << QByteArray("/media/stick") << false << true << qint64(0)
                             << "{mountpoint=\"/media/stick\"" + rest << QString() << 0;
        QTest::newRow("quote, backslash, newline, not UTF-8")
            << QByteArray("/mnt/a\"b\\c\nd\xff") << false << true << qint64(0)
            << "{mountpoint=\"/mnt/a\\\"b\\\\c\\nd\xef\xbf\xbd\"" + rest << QString() << 0;
        QTest::newRow("failed before writing")
            << QByteArray("/media/stick") << true << false << qint64(0)
            << "{mountpoint=\"/media/stick\"" + rest << QString("create") << EACCES;
        // A failure outside the cycle's steps has neither: both labels are there, empty.
        QTest::newRow("failed outside the steps")
            << QByteArray("/media/stick") << true << false << qint64(0)
            << "{mountpoint=\"/media/stick\"" + rest << QString() << 0;
        QTest::newRow("failed for what came back wrong or not at all")
            << QByteArray("/media/stick") << true << true << qint64(0)
            << "{mountpoint=\"/media/stick\"" + rest << QString("verify") << 0;
        // A counterfeit drive hands back other blocks' data, each intact: wrong all the same.
        QTest::newRow("a counterfeit's blocks from elsewhere")
            << QByteArray("/media/stick") << true << true << qint64(520192)
            << "{mountpoint=\"/media/stick\"" + rest << QString("verify") << 0;
    }
    void metricsText() {
        QFETCH(QByteArray, mountPoint);
        QFETCH(bool, failed);
        QFETCH(bool, reached);
        QFETCH(qint64, misplaced);
        QFETCH(QByteArray, labels);
        QFETCH(QString, step);
        QFETCH(int, errorNumber);
        cycle_record::CycleRecord figures;
        figures.cycle = 4;
        figures.volume = {mountPoint, "vfat", "/dev/sdb1", "SanDisk \"Ultra\"", 32010928128};
        figures.bufferBytes = 65536;
        if (failed)
            figures.error = reached ? "Could not read file: /media/stick/x: 8 KiB (8195 bytes) of "
                                      "1 MiB did not come back as written, the first at 4 KiB"
                                      ", byte 4096."
                                    : "Could not create file: /media/stick/x: Permission denied.";
        figures.errorStep = step;
        figures.errorNumber = errorNumber;
        if (reached) {
            figures.bytesWritten = 1048576;
            figures.writeSeconds = 0.5;
            figures.writeProfile = {{0.5, 1048576}};
            figures.bytesRead = 1048576;
            figures.readSeconds = 0.25;
            figures.readProfile = {{0.25, 1048576}};
            if (failed) {
                figures.readBack.damaged = 3;
                figures.readBack.misplaced = misplaced;
                figures.readBack.unreadable = 8192;
            }
        }
        const QDateTime ended(QDate(2026, 12, 23), QTime(20, 31, 5, 250), Qt::UTC);
        const QByteArray text = cycle_record::MetricsText(figures, ended);

        QByteArrayList expected;
        const auto gauge = [&](const QByteArray& name, const QByteArray& value) {
            expected << "# TYPE testdiskspeed_" + name + " gauge"
                     << "testdiskspeed_" + name + labels + " " + value;
        };
        if (reached) {
            gauge("write_bytes_per_second", "2097152");
            gauge("read_bytes_per_second", "4194304");
            gauge("written_bytes", "1048576");
            gauge("read_bytes", "1048576");
            gauge("wrong_bytes", failed ? QByteArray::number(3 + misplaced) : "0");
            gauge("unreadable_bytes", failed ? "8192" : "0");
            gauge("write_duration_seconds", "0.5");
            gauge("read_duration_seconds", "0.25");
        }
        expected << "# TYPE testdiskspeed_drive_info gauge"
                 << "testdiskspeed_drive_info" + labels.chopped(1) +
                        ",drive=\"SanDisk \\\"Ultra\\\"\"} 1";
        gauge("drive_bytes", "32010928128");
        gauge("cycle_success", failed ? "0" : "1");
        if (failed)
            expected << "# TYPE testdiskspeed_cycle_failure_info gauge"
                     << "testdiskspeed_cycle_failure_info" + labels.chopped(1) + ",phase=\"" +
                            step.toUtf8() + "\",errno=\"" +
                            (errorNumber ? QByteArray::number(errorNumber) : QByteArray()) +
                            "\"} 1";
        gauge("cycle_number", "4");
        gauge("cycle_end_timestamp_seconds", "1798057865.25");
        QByteArrayList lines = text.split('\n');
        QCOMPARE(lines.takeLast(), QByteArray()); // it ends with a newline
        QByteArrayList kept;
        for (const QByteArray& line : lines) {
            if (line.startsWith("# HELP testdiskspeed_"))
                continue;
            kept << line;
        }
        QCOMPARE(kept, expected);
        // Every metric has its help.
        QCOMPARE(text.count("# HELP "), text.count("# TYPE "));
    }

    // Where the test file is made by name, a signal that comes between its create and the
    // removal of its name is taken at once, but its end waits until the name is gone: the
    // volume is left as it was, and the run ends by the signal as ever (a first SIGINT only
    // cancels, and the cycle runs on to its end).
    void signalBetweenCreateAndRemove_data() {
        QTest::addColumn<QList<int>>("sent");
        QTest::addColumn<bool>("inFront"); // the run has a front process, the signal goes to it
        QTest::newRow("SIGTERM") << QList<int>{SIGTERM} << false;
        QTest::newRow("SIGHUP") << QList<int>{SIGHUP} << false;
        QTest::newRow("SIGINT twice") << QList<int>{SIGINT, SIGINT} << false;
        QTest::newRow("SIGINT once") << QList<int>{SIGINT} << false;
        QTest::newRow("SIGTERM to the front") << QList<int>{SIGTERM} << true;
    }
    void signalBetweenCreateAndRemove() {
        QFETCH(QList<int>, sent);
        QFETCH(bool, inFront);
        CyclesInChild run;
        QVERIFY(run.dir.isValid() && run.out && run.err);
        const int status = run.Run([&](FaultySystem& system, cli::Options&) {
            // As a program starts, without the test framework's handlers or mask.
            sigset_t taken;
            sigemptyset(&taken);
            for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
                std::signal(signal, SIG_DFL);
                sigaddset(&taken, signal);
            }
            ::pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
            if (inFront)
                platform::StayInFront();
            const pid_t front = inFront ? ::getppid() : ::getpid();
            system.capacity = 1 << 20;
            system.namelessError = EOPNOTSUPP;
            system.afterCreate = [&sent, front] {
                for (const int signal : sent) {
                    ::kill(front, signal);
                    // Taken before the next is sent, or the two would be one.
                    for (sigset_t pending;
                         sigpending(&pending) == 0 && sigismember(&pending, signal);)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                // Time for the end to come here, were it not held.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            };
        });
        QVERIFY(status != -1);
        // The front ends at once, the program once the name is gone.
        QTRY_COMPARE(
            QDir(run.dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList());
        if (sent == QList<int>{SIGINT}) {
            QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0,
                     qPrintable(QString::number(status)));
            QCOMPARE(AsPrinted(ContentsOf(run.out.get())).size(), std::size_t(9));
            return;
        }
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == sent.last(),
                 qPrintable(QString("the child's status: %1").arg(status, 0, 16)));
        // The front ends without waiting for the program, whose line may come after it.
        struct stat written {};
        QTRY_VERIFY(::fstat(::fileno(run.err.get()), &written) == 0 && written.st_size > 0);
        const QByteArray name = sent.last() == SIGTERM  ? "SIGTERM"
                                : sent.last() == SIGHUP ? "SIGHUP"
                                                        : "SIGINT";
        QCOMPARE(QByteArray::fromStdString(ContentsOf(run.err.get())),
                 "testdiskspeed-cli: Ended by " + name + " during the write phase.\n");
    }

    // A Ctrl+C while the program starts, before its first cycle, is taken as one during that
    // cycle's write phase: the cycle writes one buffer, reads it back and is the last.
    void interruptBeforeTheFirstCycle() {
        CyclesInChild run;
        QVERIFY(run.dir.isValid() && run.out && run.err);
        const int status = run.Run([](FaultySystem& system, cli::Options& options) {
            // Held until the program takes it, as a signal that came during its start.
            sigset_t interrupt;
            sigemptyset(&interrupt);
            sigaddset(&interrupt, SIGINT);
            std::signal(SIGINT, SIG_DFL);
            ::pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
            ::raise(SIGINT);
            system.capacity = 16 << 16;
            options.cycles = 3;
        });
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0,
                 qPrintable(QString::number(status, 16)));
        QCOMPARE(QByteArray::fromStdString(ContentsOf(run.err.get())), QByteArray());
        const QByteArray printed = QByteArray::fromStdString(ContentsOf(run.out.get()));
        QCOMPARE(printed.count(test_cycle::kStartLine), 1);
        QVERIFY2(printed.contains("\n65536 bytes written...\n") &&
                     printed.contains("\n65536 bytes read...\n"),
                 printed.constData());
    }

    // Byte counts past 2^53 stay exact, as the lines show them.
    void jsonLargeCounts() {
        cycle_record::CycleRecord figures;
        // 2^62 + 1 needs 63 bits and a double keeps 53, so a count passed through one would come
        // out as 4611686018427387904. The raw text is searched so that the digits themselves are
        // checked.
        figures.sizeLimit = (std::int64_t(1) << 62) + 1;
        figures.bytesWritten = figures.sizeLimit;
        figures.writeProfile = {{1, figures.bytesWritten}};
        const QByteArray line = cycle_record::JsonLine(figures);
        QVERIFY2(line.contains("\"bytes_written\":4611686018427387905"), line.constData());
        QVERIFY2(line.contains("\"size_limit_bytes\":4611686018427387905"), line.constData());
    }
};

// Gives a main() that runs the slots without creating an application object.
QTEST_APPLESS_MAIN(CliReportTest)
#include "cli_report_test.moc"
