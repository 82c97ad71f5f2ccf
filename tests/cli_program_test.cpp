#include "history/history_store.h"
#include "support/node_exporter_program.h"
#include "support/phase_fields.h"
#include "support/process_state.h"
#include "test_cycle/report_lines.h"
#include "test_cycle/size_text.h"
#include "volumes/ext4_image.h"
#include "volumes/faulty_volume.h"
#include "volumes/node_exporter.h"
#include "volumes/served_volume.h"
#include "volumes/slow_volume.h"
#include "volumes/stuck_fuse.h"
#include "volumes/tmpfs.h"
#include "volumes/volume_or_none.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QtTest>

#include <fcntl.h>
#include <linux/landlock.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <thread>

using namespace test_cycle;
using Arguments = std::vector<std::string>;

Q_DECLARE_METATYPE(Arguments)

namespace {

const char kProgram[] = TESTDISKSPEED_CLI;
const char kFileName[] = "Disk Speed Test File";

// The help as the English texts give it, byte for byte: what the C and English locales print.
const char kEnglishHelp[] =
    "Usage: testdiskspeed-cli [--buffer KB] [--cycles N | --continuous]\n"
    "                         [--size SIZE] [--json] [--history] [--metrics FILE]\n"
    "                         [DIRECTORY]\n"
    "       testdiskspeed-cli --probe [--json] [--metrics FILE] [DIRECTORY]\n"
    "Measures how fast the volume holding DIRECTORY (default: the current directory)\n"
    "accepts and returns data: writes \"Disk Speed Test File\" there until the volume\n"
    "is full, reads it back, reports elapsed time and KB/sec of each phase, and\n"
    "removes the file.\n"
    "\n"
    "  --buffer KB     size of one transfer in KB (default 512), one of\n"
    "                  1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024\n"
    "  --cycles N      run N cycles, one after another (default 1)\n"
    "  --continuous    run cycles until interrupted\n"
    "  --size SIZE     end the write phase once SIZE bytes are written; K, M, G, T\n"
    "                  count in 1024s (default: fill the volume)\n"
    "  --json          report each cycle as one JSON object on a line (JSON Lines)\n"
    "  --history       also keep each cycle in the history that the window shows\n"
    "  --metrics FILE  after each cycle, replace FILE with its figures in the\n"
    "                  Prometheus text format (node_exporter's textfile collector)\n"
    "  --probe         look for a counterfeit drive without filling the volume:\n"
    "                  take its free space with one file, write stamps spread over\n"
    "                  it and read them back; exit status 1 for a counterfeit. On a\n"
    "                  counterfeit, what is written past its real size lands on its\n"
    "                  first blocks, as a fill's writes do, and other files there\n"
    "                  may be damaged: --probe is the consent to that. It samples;\n"
    "                  only the full test checks every byte\n"
    "  -h, --help      show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Ctrl+C ends the running phase and starts no further cycle. A second Ctrl+C,\n"
    "SIGTERM, SIGHUP or SIGQUIT ends the program at once, even while the volume\n"
    "does not answer, and says which phase it was in. Exit status: 0 when every\n"
    "cycle ran, 1 when a cycle failed, 2 for a bad command line, 128 + the\n"
    "signal's number when a signal ended it (130 for SIGINT, 143 for SIGTERM, 129\n"
    "for SIGHUP, 131 for SIGQUIT).\n";

// The environment of a child that asks for a language: this one's, with LANG and LANGUAGE
// as given and LC_ALL and LC_MESSAGES empty. Made before the fork, put in place in the child
// by a plain assignment, so that the child allocates nothing before its exec.
class LanguageEnvironment {
public:
    LanguageEnvironment(const QByteArray& lang, const QByteArray& language) {
        const QList<QByteArray> set{"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"};
        for (char** entry = environ; *entry; ++entry) {
            const QByteArray text(*entry);
            if (!set.contains(text.left(text.indexOf('='))))
                texts_.push_back(text.toStdString());
        }
        texts_.push_back("LANG=" + lang.toStdString());
        texts_.push_back("LANGUAGE=" + language.toStdString());
        texts_.push_back("LC_ALL=");
        texts_.push_back("LC_MESSAGES=");
        for (std::string& text : texts_)
            pointers_.push_back(text.data());
        pointers_.push_back(nullptr);
    }

    // In the child, before its exec.
    void PutInPlace() { environ = pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};
// A run's file-size limit unless it needs more: a regression that turns a refused command
// line into a cycle, or stops --size from ending the write phase, costs a few MiB at most.
constexpr rlim_t kFewMiB = 8 << 20;

struct Result {
    bool exited = false;
    int status = -1;   // the exit status, or the signal that ended it
    bool core = false; // a core was dumped as the signal ended it
    bool hung = false; // it had not ended by the deadline, and was killed
    QByteArray out;
    QByteArray err;
};

// What the program has printed so far, and its pid, for a test that acts during the run:
// called for each piece of output, and about every millisecond.
using OutputWatcher = std::function<void(const QByteArray& outSoFar, pid_t child)>;

// Runs the program with these argument bytes in a directory, standard output on a pipe or on
// a pseudo-terminal, under a file-size limit, and collects what it printed.
Result RunCli(const Arguments& arguments, const QString& workingDirectory, bool terminal = false,
              rlim_t fileSizeLimit = kFewMiB, const OutputWatcher& watch = {},
              const std::function<void()>& inChild = {}) {
    Result result;
    int outEnds[2];
    int errEnds[2];
    if (terminal) {
        if (::openpty(&outEnds[0], &outEnds[1], nullptr, nullptr, nullptr) != 0)
            return result;
        termios mode{};
        ::tcgetattr(outEnds[1], &mode);
        ::cfmakeraw(&mode); // the bytes as written: no "\n" turned into "\r\n"
        ::tcsetattr(outEnds[1], TCSANOW, &mode);
        // The program holds its standard streams alone: one that ends them ends the output.
        for (const int end : outEnds)
            ::fcntl(end, F_SETFD, FD_CLOEXEC);
    } else if (::pipe2(outEnds, O_CLOEXEC) != 0) {
        return result;
    }
    if (::pipe2(errEnds, O_CLOEXEC) != 0)
        return result;

    std::vector<char*> argv{const_cast<char*>(kProgram)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const QByteArray directory = QFile::encodeName(workingDirectory);

    const pid_t child = ::fork();
    if (child == 0) {
        if (fileSizeLimit != RLIM_INFINITY) {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        const int nothing = ::open("/dev/null", O_RDONLY);
        ::dup2(nothing, 0);
        ::dup2(outEnds[1], 1);
        ::dup2(errEnds[1], 2);
        if (::chdir(directory.constData()) != 0)
            ::_exit(127);
        if (inChild)
            inChild();
        ::execv(kProgram, argv.data());
        ::_exit(127);
    }
    ::close(outEnds[1]);
    ::close(errEnds[1]);

    pollfd fds[2] = {{outEnds[0], POLLIN, 0}, {errEnds[0], POLLIN, 0}};
    QByteArray* sinks[2] = {&result.out, &result.err};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while ((fds[0].fd >= 0 || fds[1].fd >= 0) && std::chrono::steady_clock::now() < deadline) {
        if (::poll(fds, 2, watch ? 1 : 1000) < 0 && errno != EINTR)
            break;
        if (watch)
            watch(result.out, child);
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char chunk[4096];
            const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                sinks[i]->append(chunk, n);
            } else if (n == 0 || errno != EINTR) { // a terminal's end reads as EIO
                ::close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0) {
            ::kill(child, SIGKILL);
            ::close(fd.fd);
        }
    // Its streams may have gone before it: one that hangs is ended at the deadline all the same.
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            result.hung = true;
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    result.exited = WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    result.core = WIFSIGNALED(status) && WCOREDUMP(status);
    return result;
}

// The samples of a text exposition, each under its name and its labels as written.
std::map<QString, double> Samples(const QByteArray& text) {
    std::map<QString, double> samples;
    const QRegularExpression line(R"(^([a-zA-Z_:][a-zA-Z0-9_:]*(?:\{.*\})?) (\S+)$)");
    for (const QByteArray& row : text.split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(row));
        if (match.hasMatch())
            samples[match.captured(1)] = match.captured(2).toDouble();
    }
    return samples;
}

constexpr __u64 kWriting = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                           LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
                           LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                           LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                           LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;

// Whether the kernel can keep a process from writing outside a directory (Landlock).
bool CanConfineWrites() {
    return ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) >= 1;
}

// From here on the calling process, and what it runs, writes nowhere but below directory.
bool ConfineWritesTo(const char* directory) {
    landlock_ruleset_attr handled{};
    handled.handled_access_fs = kWriting;
    const int rules = ::syscall(SYS_landlock_create_ruleset, &handled, sizeof handled, 0);
    landlock_path_beneath_attr below{};
    below.allowed_access = kWriting;
    below.parent_fd = ::open(directory, O_PATH | O_CLOEXEC);
    return rules >= 0 && below.parent_fd >= 0 &&
           ::syscall(SYS_landlock_add_rule, rules, LANDLOCK_RULE_PATH_BENEATH, &below, 0) == 0 &&
           ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_landlock_restrict_self, rules, 0) == 0;
}

// What a terminal shows: a carriage return goes back to the start of the line, and what
// follows is written over what stood there.
QByteArray AsShown(const QByteArray& text) {
    QByteArray shown;
    QByteArray line;
    qsizetype column = 0;
    for (const char c : text) {
        if (c == '\n') {
            shown += line + '\n';
            line.clear();
            column = 0;
        } else if (c == '\r') {
            column = 0;
        } else {
            if (column < line.size())
                line[column] = c;
            else
                line += c;
            ++column;
        }
    }
    return shown + line;
}

QByteArray Bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

// The elapsed and rate lines of a phase that moved bytes: as the report-line functions write
// them, for a time that shows as this elapsed line.
void VerifyResults(const QByteArray& elapsed, const QByteArray& rate, qint64 bytes) {
    int minutes = 0, seconds = 0, milliseconds = 0;
    QCOMPARE(std::sscanf(elapsed.constData(), "Elapsed time %d:%d.%d", &minutes, &seconds,
                         &milliseconds),
             3);
    const qint64 shown = (qint64(minutes) * 60 + seconds) * 1000 + milliseconds;
    QCOMPARE(elapsed, Bytes(ElapsedLine(shown / 86400000.0)));
    if (rate == " KB/sec") {
        QCOMPARE(shown, 0);
        return;
    }
    const long double kilobytesPerSecond = std::strtold(rate.constData(), nullptr);
    QCOMPARE(rate, Bytes(RateText(kilobytesPerSecond) + " KB/sec"));
    const long double kilobytes = bytes * 0.0009765625L;
    const long double slowest = kilobytes / ((shown + 0.5L) / 1000);
    const long double fastest = shown > 0 ? kilobytes / ((shown - 0.5L) / 1000)
                                          : std::numeric_limits<long double>::infinity();
    QVERIFY2(kilobytesPerSecond >= slowest - 0.05L && kilobytesPerSecond <= fastest + 0.05L,
             qPrintable(QString("%1 bytes in %2 ms: %3").arg(bytes).arg(shown).arg(rate)));
}

struct Cycle {
    qint64 written = -1;
    qint64 read = -1;
};

// Splits a report into its cycles and checks that each is exactly the lines a cycle writes:
// the start line, a spacer, the write progress, elapsed and rate lines, a spacer and the same
// three for reading.
void VerifyReport(const QByteArray& out, QList<Cycle>& cycles) {
    QVERIFY2(out.endsWith('\n'), out.constData());
    QList<QByteArray> lines = out.split('\n');
    lines.removeLast();
    QCOMPARE(lines.size() % 9, 0);
    for (qsizetype first = 0; first < lines.size(); first += 9) {
        const QList<QByteArray> cycle = lines.mid(first, 9);
        QCOMPARE(cycle[0], Bytes(kStartLine));
        QCOMPARE(cycle[1], Bytes(kSpacerLine));
        QCOMPARE(cycle[5], Bytes(kSpacerLine));
        Cycle figures;
        figures.written = std::atoll(cycle[2].constData());
        figures.read = std::atoll(cycle[6].constData());
        QCOMPARE(cycle[2], Bytes(WriteProgressLine(figures.written)));
        QCOMPARE(cycle[6], Bytes(ReadProgressLine(figures.read)));
        VerifyResults(cycle[3], cycle[4], figures.written);
        if (QTest::currentTestFailed())
            return;
        VerifyResults(cycle[7], cycle[8], figures.read);
        if (QTest::currentTestFailed())
            return;
        cycles << figures;
    }
}

// What a program printed, its last newline taken off; empty when it could not run.
QString Output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A phase's profile: [seconds, bytes] pairs in order, neither falling, ending at the phase's
// reported figures.
void VerifyProfile(const QJsonValue& value, qint64 bytes, double seconds) {
    QVERIFY(value.isArray());
    const QJsonArray profile = value.toArray();
    QVERIFY(!profile.isEmpty());
    double lastSeconds = 0;
    qint64 lastBytes = 0;
    for (const QJsonValue& pointValue : profile) {
        const QJsonArray point = pointValue.toArray();
        QCOMPARE(point.size(), 2);
        QVERIFY(point[0].isDouble() && point[1].isDouble());
        const double pointSeconds = point[0].toDouble();
        const qint64 pointBytes = point[1].toInteger();
        QVERIFY2(pointSeconds >= lastSeconds && pointBytes >= lastBytes && pointBytes > 0,
                 qPrintable(QString("[%1, %2] after [%3, %4]")
                                .arg(pointSeconds)
                                .arg(pointBytes)
                                .arg(lastSeconds)
                                .arg(lastBytes)));
        lastSeconds = pointSeconds;
        lastBytes = pointBytes;
    }
    QCOMPARE(lastBytes, bytes);
    QVERIFY2(std::fabs(lastSeconds - seconds) <= seconds * 1e-12,
             qPrintable(QString("the profile ends at %1 s, the phase took %2 s")
                            .arg(lastSeconds, 0, 'g', 17)
                            .arg(seconds, 0, 'g', 17)));
}

QStringList Entries(const QString& directory) {
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                     QDir::NoDotAndDotDot);
}

// The bytes the program that front stays in front of has handed to write() so far.
qint64 BytesWrittenBy(pid_t front) {
    QFile io(QString("/proc/%1/io").arg(ProgramOf(front)));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    return 0;
}

// The bytes written before the first of two signals: a read phase of as many lasts longer
// than a loaded machine takes to send the second.
constexpr qint64 kBeforeTwoSignals = qint64(128) << 20;

// Sends the signals to front one after another, each once the program has taken the one
// before it: a signal sent while the same one waits would be lost.
void Interrupt(pid_t front, const QList<int>& interrupts) {
    const pid_t program = ProgramOf(front);
    for (const int signal : interrupts) {
        ::kill(front, signal);
        // The front hands it on.
        while (SignalPending(front, signal))
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        while (SignalPending(program, signal))
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

// What a volume of files holds, hidden names of its server included.
QStringList LeftIn(const StuckFuse& fuse) {
    return QDir(QString::fromStdString(fuse.Backing()))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The name of a signal as the program's last line gives it.
QByteArray SignalName(int signal) {
    return signal == SIGINT    ? "SIGINT"
           : signal == SIGTERM ? "SIGTERM"
           : signal == SIGHUP  ? "SIGHUP"
                               : "SIGQUIT";
}

// A run that signal ended: by the signal itself, as the shell sees it (status 128 + its
// number), its last line saying so and in which phase.
void VerifyEndedBy(const Result& result, int signal, const char* phase) {
    QVERIFY(!result.exited);
    QCOMPARE(result.status, signal);
    QCOMPARE(result.err, "testdiskspeed-cli: Ended by " + SignalName(signal) + " during the " +
                             phase + " phase.\n");
}

// A run on a terminal that exited with 0 and the lines of one cycle, whose figures it gives.
void VerifyOneCycle(const Result& result, Cycle& cycle) {
    QVERIFY2(result.exited && result.status == 0, result.err.constData());
    QCOMPARE(result.err, QByteArray());
    QList<Cycle> report;
    VerifyReport(AsShown(result.out), report);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(report.size(), 1);
    cycle = report[0];
}

// The lines of a cycle that a signal ended, as a terminal shows them: in the write phase, the
// start line, a spacer and the count the write phase had shown, and as much of its results as
// it had printed when a signal came as it ended; in the read phase, those with the write
// phase's results, then the spacers and the count the read phase had shown so far.
void VerifyCutLines(const QByteArray& out, bool reading) {
    QList<QByteArray> lines = AsShown(out).split('\n');
    QCOMPARE(lines.takeLast(), QByteArray());
    QVERIFY2(lines.size() >= 3 && lines.size() <= (reading ? 7 : 5), out.constData());
    QCOMPARE(lines[0], Bytes(kStartLine));
    QCOMPARE(lines[1], Bytes(kSpacerLine));
    const qint64 written = std::atoll(lines[2].constData());
    QCOMPARE(lines[2], Bytes(WriteProgressLine(written)));
    if (!reading) {
        if (lines.size() == 4)
            QVERIFY2(lines[3].startsWith("Elapsed time "), out.constData());
        if (lines.size() == 5)
            VerifyResults(lines[3], lines[4], written);
        return;
    }
    QVERIFY2(lines.size() >= 5, out.constData());
    VerifyResults(lines[3], lines[4], written);
    for (qsizetype i = 5; i < lines.size(); ++i)
        if (lines[i] != Bytes(kSpacerLine))
            QCOMPARE(lines[i], Bytes(ReadProgressLine(std::atoll(lines[i].constData()))));
}

// A directory that QTemporaryDir could not remove: its name is no UTF-8.
// A state folder of the test's own, which the programs run meanwhile keep their history in.
struct StateHome {
    StateHome() : before(qgetenv("XDG_STATE_HOME")) {
        qputenv("XDG_STATE_HOME", QFile::encodeName(dir.path()));
    }
    StateHome(const StateHome&) = delete;
    StateHome& operator=(const StateHome&) = delete;
    ~StateHome() { qputenv("XDG_STATE_HOME", before); }
    QString Path() const { return dir.filePath("testdiskspeed/history.sqlite"); }

    QTemporaryDir dir;
    QByteArray before;
};

// What lies at path, a link as a link: its kind, and its contents or target.
QByteArray Fingerprint(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return "missing";
    QByteArray print = QByteArray::number(status.st_mode, 8) + ' ';
    if (S_ISLNK(status.st_mode))
        return print + QFile::encodeName(QFile::symLinkTarget(path));
    QFile file(path);
    if (S_ISREG(status.st_mode) && file.open(QIODevice::ReadOnly))
        print += QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
    return print;
}

// The schema's version of the history at path, as a later version of the program sets it.
void SetVersion(const QString& path, int version) {
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "version");
        database.setDatabaseName(path);
        QVERIFY(database.open());
        QVERIFY(QSqlQuery(database).exec(QString("PRAGMA user_version = %1").arg(version)));
    }
    QSqlDatabase::removeDatabase("version");
}

struct RemovedDirectory {
    explicit RemovedDirectory(std::string path) : path(std::move(path)) {}
    RemovedDirectory(const RemovedDirectory&) = delete;
    RemovedDirectory& operator=(const RemovedDirectory&) = delete;
    ~RemovedDirectory() { ::rmdir(path.c_str()); }
    std::string path;
};

QString Snapshot(const QString& path) {
    struct stat entry {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return "missing";
    QString text = QString("mode %1 size %2 mtime %3.%4")
                       .arg(entry.st_mode)
                       .arg(entry.st_size)
                       .arg(entry.st_mtim.tv_sec)
                       .arg(entry.st_mtim.tv_nsec);
    QFile file(path);
    if (S_ISREG(entry.st_mode) && file.open(QIODevice::ReadOnly))
        text += " data " + file.readAll().toHex();
    return text;
}

} // namespace

class CliProgramTest : public QObject {
    Q_OBJECT

private slots:
    // The lines of whole cycles on a real volume, on a pipe: exactly the cycle's lines, each
    // phase's last progress line alone, no carriage return.
    void cycles_data() {
        QTest::addColumn<Arguments>("arguments");
        QTest::addColumn<QString>("volume");          // "disk", "tmpfs" (root) or "limit"
        QTest::addColumn<QByteArray>("subdirectory"); // the directory tested, below the volume's
        QTest::addColumn<bool>("asArgument");         // or as the working directory
        QTest::addColumn<int>("cycles");
        QTest::addColumn<qint64>("written"); // -1: what the volume took
        QTest::newRow("4 MiB limit, 1024 KB buffer")
            << Arguments{"--size", "4M", "--buffer", "1024"} << "disk" << QByteArray() << true << 1
            << qint64(4194304);
        QTest::newRow("the first transfer that reaches 100 KiB ends the write phase")
            << Arguments{"--buffer", "64", "--size", "100K"} << "disk" << QByteArray() << true << 1
            << qint64(131072);
        QTest::newRow("three cycles in the working directory")
            << Arguments{"--cycles", "3", "--buffer", "16", "--size", "1M"} << "disk"
            << QByteArray() << false << 3 << qint64(1048576);
        QTest::newRow("a file-size limit ends the write phase")
            << Arguments{"--buffer", "64"} << "limit" << QByteArray() << true << 1
            << qint64(3149824);
        QTest::newRow("a directory name that is not UTF-8")
            << Arguments{"--buffer", "4", "--size", "64K"} << "disk" << QByteArray("\xe9t\xe9")
            << true << 1 << qint64(65536);
        QTest::newRow("a full tmpfs, twice") << Arguments{"--buffer", "1024", "--cycles", "2"}
                                             << "tmpfs" << QByteArray() << true << 2 << qint64(-1);
    }
    void cycles() {
        QFETCH(Arguments, arguments);
        QFETCH(QString, volume);
        QFETCH(QByteArray, subdirectory);
        QFETCH(bool, asArgument);
        QFETCH(int, cycles);
        QFETCH(qint64, written);

        const bool full = volume == "tmpfs";
        if (full && ::geteuid() != 0)
            QSKIP("a full volume is a small tmpfs, which needs root to mount");
        const std::optional<Tmpfs> tmpfs = full ? VolumeOrNone<Tmpfs>(3 << 20) : std::nullopt;
        if (full && !tmpfs)
            QSKIP("this machine refuses to mount a tmpfs");
        QTemporaryDir disk;
        const QString root = tmpfs ? QFile::decodeName(tmpfs->Directory().c_str()) : disk.path();
        std::string directory = QFile::encodeName(root).toStdString();
        std::optional<RemovedDirectory> removed;
        if (!subdirectory.isEmpty()) {
            directory += "/" + subdirectory.toStdString();
            QCOMPARE(::mkdir(directory.c_str(), 0700), 0);
            removed.emplace(directory);
        }
        const std::uint64_t freeBefore = tmpfs ? tmpfs->FreeBlocks() : 0;
        if (asArgument)
            arguments.push_back(directory);
        const QString workingDirectory = asArgument ? root : QFile::decodeName(directory.c_str());

        const Result result = RunCli(arguments, workingDirectory, false,
                                     volume == "limit" ? rlim_t(written) : kFewMiB);

        QVERIFY2(result.exited && result.status == 0, result.err.constData());
        QCOMPARE(result.err, QByteArray());
        QVERIFY(!result.out.contains('\r'));
        QList<Cycle> report;
        VerifyReport(result.out, report);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(report.size(), cycles);
        for (const Cycle& cycle : report) {
            if (written >= 0)
                QCOMPARE(cycle.written, written);
            else
                QVERIFY(cycle.written > 1024 * 1024 && cycle.written <= 3 * 1024 * 1024);
            QCOMPARE(cycle.read, cycle.written);
        }
        QCOMPARE(Entries(QFile::decodeName(directory.c_str())), QStringList());
        if (tmpfs)
            QCOMPARE(tmpfs->FreeBlocks(), freeBefore);
    }

    // One object per cycle, whose figures are those the lines would show, with the cycle's
    // number, its start, the volume holding the directory and both phases' profiles.
    void json_data() {
        QTest::addColumn<Arguments>("arguments");
        QTest::addColumn<bool>("onTmpfs");         // or on the disk of the build
        QTest::addColumn<qint64>("fileSizeLimit"); // 0: none
        QTest::addColumn<int>("bufferBytes");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<qint64>("written");
        QTest::addColumn<bool>("limited");
        QTest::newRow("4 MiB limit, two cycles")
            << Arguments{"--json", "--size", "4M", "--buffer", "1024", "--cycles", "2"} << false
            << qint64(0) << 1048576 << 2 << qint64(4194304) << true;
        QTest::newRow("three cycles of 1 MiB in 16 KB transfers")
            << Arguments{"--json", "--size", "1M", "--buffer", "16", "--cycles", "3"} << false
            << qint64(0) << 16384 << 3 << qint64(1048576) << true;
        QTest::newRow("a file-size limit, no size given")
            << Arguments{"--json", "--buffer", "64"} << false << qint64(3149824) << 65536 << 1
            << qint64(3149824) << false;
        QTest::newRow("a tmpfs of its own")
            << Arguments{"--json", "--size", "1M", "--buffer", "64"} << true << qint64(0) << 65536
            << 1 << qint64(1048576) << true;
    }
    void json() {
        QFETCH(Arguments, arguments);
        QFETCH(bool, onTmpfs);
        QFETCH(qint64, fileSizeLimit);
        QFETCH(int, bufferBytes);
        QFETCH(int, cycles);
        QFETCH(qint64, written);
        QFETCH(bool, limited);
        if (onTmpfs && ::geteuid() != 0)
            QSKIP("a tmpfs is mounted for this row, which needs root");
        const std::optional<Tmpfs> tmpfs =
            onTmpfs ? VolumeOrNone<Tmpfs>(8 << 20) : std::optional<Tmpfs>();
        if (onTmpfs && !tmpfs)
            QSKIP("this machine refuses to mount a tmpfs");
        QTemporaryDir disk;
        const QString directory =
            tmpfs ? QFile::decodeName(tmpfs->Directory().c_str()) : disk.path();
        // The mount holding the directory, as util-linux finds it.
        const QStringList mount =
            Output("findmnt", {"-n", "-r", "-o", "TARGET,FSTYPE,SOURCE", "--target", directory})
                .split(' ');
        if (mount.size() != 3)
            QSKIP("findmnt (util-linux) does not name the mount holding the test's directory");
        if (tmpfs)
            QCOMPARE(mount, (QStringList{directory, "tmpfs", "tmpfs"}));
        arguments.push_back(QFile::encodeName(directory).toStdString());

        // Timestamps count whole milliseconds.
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        const Result result = RunCli(arguments, directory, false,
                                     fileSizeLimit > 0 ? rlim_t(fileSizeLimit) : kFewMiB);
        const QDateTime after = QDateTime::currentDateTimeUtc();

        QVERIFY2(result.exited && result.status == 0, result.err.constData());
        QCOMPARE(result.err, QByteArray());
        QVERIFY(result.out.endsWith('\n'));
        QList<QByteArray> lines = result.out.split('\n');
        lines.removeLast();
        QCOMPARE(lines.size(), cycles);
        QStringList keys{"buffer_bytes",
                         "bytes_checked",
                         "bytes_damaged",
                         "bytes_misplaced",
                         "bytes_read",
                         "bytes_unreadable",
                         "bytes_written",
                         "bytes_wrong",
                         "cycle",
                         "directory",
                         "first_unreadable_byte",
                         "first_wrong_byte",
                         "host",
                         "kept_bytes_estimate",
                         "last_wrong_byte",
                         "read_bytes_per_sec",
                         "read_cancelled",
                         "read_kb_per_sec",
                         "read_profile",
                         "read_seconds",
                         "size_limit_bytes",
                         "timestamp",
                         "unreadable_ranges",
                         "version",
                         "volume",
                         "write_bytes_per_sec",
                         "write_cancelled",
                         "write_kb_per_sec",
                         "write_limited",
                         "write_profile",
                         "write_seconds",
                         "wrong_ranges"};
        keys.sort();
        const QRegularExpression iso8601(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)");
        QDateTime notBefore = before; // a cycle starts after the one before it has ended
        for (int cycle = 1; cycle <= cycles; ++cycle) {
            QJsonParseError error{};
            const QJsonObject object = QJsonDocument::fromJson(lines[cycle - 1], &error).object();
            QCOMPARE(error.error, QJsonParseError::NoError);
            QCOMPARE(object.keys(), keys);
            QCOMPARE(object["version"].toString(), TESTDISKSPEED_VERSION);
            QCOMPARE(object["host"].toString(), QSysInfo::machineHostName());
            QCOMPARE(object["cycle"].toInteger(), cycle);
            QCOMPARE(object["directory"].toString(), directory);
            const QJsonObject volume = object["volume"].toObject();
            QCOMPARE((QStringList{volume["mount_point"].toString(), volume["filesystem"].toString(),
                                  volume["device"].toString()}),
                     mount);
            // A memory volume's drive is memory, of no size of its own.
            if (tmpfs)
                QCOMPARE((QJsonArray{volume["drive"], volume["drive_bytes"]}),
                         (QJsonArray{"memory", QJsonValue()}));
            QCOMPARE(object["buffer_bytes"].toInteger(), bufferBytes);
            QCOMPARE(object["size_limit_bytes"].isNull(), !limited);
            if (limited)
                QCOMPARE(object["size_limit_bytes"].toInteger(), written);
            QCOMPARE(object["bytes_written"].toInteger(), written);
            QCOMPARE(object["bytes_read"].toInteger(), written);
            QCOMPARE(object["bytes_checked"].toInteger(), written);
            QCOMPARE(object["bytes_wrong"].toInteger(-1), 0);
            QCOMPARE(object["write_limited"].toBool(), limited);
            QCOMPARE(object["write_cancelled"].toBool(), false);
            QCOMPARE(object["read_cancelled"].toBool(), false);

            const QString timestamp = object["timestamp"].toString();
            QVERIFY2(iso8601.match(timestamp).hasMatch(), qPrintable(timestamp));
            const QDateTime started = QDateTime::fromString(timestamp, Qt::ISODateWithMs);
            QCOMPARE(started.timeSpec(), Qt::UTC);
            double cycleSeconds = 0;
            for (const QString phase : {"write", "read"}) {
                const double seconds = object[phase + "_seconds"].toDouble();
                const double rate = object[phase + "_kb_per_sec"].toDouble();
                QVERIFY(seconds > 0);
                cycleSeconds += seconds;
                const long double expected = written * 0.0009765625L / seconds;
                QVERIFY2(std::fabs(rate - expected) <= expected * 1e-12L,
                         qPrintable(QString("%1 KB/sec over %2 s").arg(rate).arg(seconds)));
                const double bytesRate = object[phase + "_bytes_per_sec"].toDouble();
                QVERIFY2(std::fabs(bytesRate - rate * 1024) <= bytesRate * 1e-12,
                         qPrintable(QString("%1 bytes/sec, %2 KB/sec").arg(bytesRate).arg(rate)));
                // The lines of the same figures.
                QCOMPARE(RateText(rate) + " KB/sec", RateLine(written, seconds / 86400));
                VerifyProfile(object[phase + "_profile"], written, seconds);
                if (QTest::currentTestFailed())
                    return;
            }
            QVERIFY2(started >= notBefore && started.addMSecs(qint64(cycleSeconds * 1000)) <= after,
                     qPrintable(QString("cycle %1 started %2, after %3; the run ended %4")
                                    .arg(cycle)
                                    .arg(timestamp, notBefore.toString(Qt::ISODateWithMs),
                                         after.toString(Qt::ISODateWithMs))));
            notBefore = started.addMSecs(qint64(cycleSeconds * 1000) - 1);
        }
        QCOMPARE(Entries(directory), QStringList());
    }

    // The object names the directory tested as the window would: absolute from the working
    // directory, cleaned; a name that is not UTF-8 is text for the eye and its bytes in base64.
    void jsonDirectory_data() {
        QTest::addColumn<QByteArray>("argument"); // from the working directory; none if empty
        QTest::addColumn<QByteArray>("tested");   // below the working directory
        QTest::newRow("the working directory") << QByteArray() << QByteArray();
        QTest::newRow("named with a trailing slash") << QByteArray("sub/") << QByteArray("sub");
        QTest::newRow("named with ., .. and repeated slashes")
            << QByteArray(".//sub/../sub/.") << QByteArray("sub");
        QTest::newRow("a name that is not UTF-8")
            << QByteArray("\xe9t\xe9") << QByteArray("\xe9t\xe9");
    }
    void jsonDirectory() {
        QFETCH(QByteArray, argument);
        QFETCH(QByteArray, tested);
        QTemporaryDir dir;
        const QByteArray working = QFile::encodeName(dir.path());
        const QByteArray directory = tested.isEmpty() ? working : working + '/' + tested;
        std::optional<RemovedDirectory> removed;
        if (!tested.isEmpty()) {
            QCOMPARE(::mkdir(directory.constData(), 0700), 0);
            removed.emplace(directory.toStdString());
        }
        Arguments arguments{"--json", "--size", "64K", "--buffer", "64"};
        if (!argument.isEmpty())
            arguments.push_back(argument.toStdString());

        const Result result = RunCli(arguments, dir.path());

        QVERIFY2(result.exited && result.status == 0, result.err.constData());
        const QJsonObject object = QJsonDocument::fromJson(result.out).object();
        QCOMPARE(object["directory"].toString(), QString::fromUtf8(directory));
        const bool utf8 = QString::fromUtf8(directory).toUtf8() == directory;
        QCOMPARE(object.contains("directory_bytes"), !utf8);
        if (!utf8)
            QCOMPARE(QByteArray::fromBase64(object["directory_bytes"].toString().toLatin1(),
                                            QByteArray::AbortOnBase64DecodingErrors),
                     directory);
        QVERIFY(!object["volume"].toObject().contains("mount_point_bytes"));
        QCOMPARE(object["bytes_read"].toInteger(), 65536);
        QCOMPARE(Entries(QFile::decodeName(directory)), QStringList());
    }

    // A cycle that fails for real prints what it reached, with its error as standard error
    // gives it, the step that failed and the system's error number, and the run exits 1.
    void jsonFailedCycle_data() {
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("failure"); // the message's start
        QTest::addColumn<bool>("wrote");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("steps"); // the step is one of these
        QTest::addColumn<int>("errorNumber");   // 0: null; -1: any the system gave
        QTest::newRow("no such directory")
            << "missing"
            << "Could not create file: " << false << false << QStringList{"create"} << ENOENT;
        // The volume's errors may come back from a write or from its write-back.
        QTest::newRow("a volume that fails under the writes")
            << "failing"
            << "Could not write file: " << true << false << QStringList{"write", "flush"} << -1;
        QTest::newRow("a drive that keeps less than it shows")
            << "counterfeit"
            << "Could not read file: " << true << true << QStringList{"verify"} << 0;
    }
    void jsonFailedCycle() {
        QFETCH(QString, volume);
        QFETCH(QString, failure);
        QFETCH(bool, wrote);
        QFETCH(bool, read);
        QFETCH(QStringList, steps);
        QFETCH(int, errorNumber);
        QTemporaryDir dir;
        if (volume == "failing" && ::geteuid() != 0)
            QSKIP("a loop-mounted ext4 image is made for this row, which needs root");
        // The image claims 64 MiB but its tmpfs holds 16.
        const std::optional<Ext4Image> failing = volume == "failing"
                                                     ? VolumeOrNone<Ext4Image>(64 << 20, 16 << 20)
                                                     : std::optional<Ext4Image>();
        std::optional<ServedVolume> counterfeit;
        QString directory = dir.path() + "/gone";
        if (volume == "failing") {
            if (!failing)
                QSKIP("this machine cannot make a loop-mounted ext4 image");
            directory = QFile::decodeName(failing->Directory().c_str());
        } else if (volume == "counterfeit") {
#ifndef TESTDISKSPEED_COUNTERFEIT_PLUGIN
            QSKIP("the counterfeit drive was not built: nbdkit-plugin-dev is not installed");
#else
            if (const std::string missing = ServedVolume::UnavailableReason(); !missing.empty())
                QSKIP(missing.c_str());
            counterfeit.emplace(
                std::vector<std::string>{TESTDISKSPEED_COUNTERFEIT_PLUGIN, "size=64M", "kept=48M"});
            directory = QFile::decodeName(counterfeit->Directory().c_str());
#endif
        }

        // A volume of its own bounds what the run writes.
        const Result result =
            RunCli({"--json", "--buffer", "1024", QFile::encodeName(directory).toStdString()},
                   dir.path(), false, volume == "missing" ? kFewMiB : RLIM_INFINITY);

        QVERIFY(result.exited);
        QCOMPARE(result.status, 1);
        QVERIFY(result.out.endsWith('\n'));
        QCOMPARE(result.out.count('\n'), 1);
        QJsonParseError error{};
        const QJsonObject object = QJsonDocument::fromJson(result.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QString message = object["error"].toString();
        QCOMPARE(result.err, "testdiskspeed-cli: " + message.toUtf8() + "\n");
        const QString path = directory + "/" + kFileName;
        QVERIFY2(message.startsWith(failure + path + ": ") && message.endsWith('.'),
                 qPrintable(message));
        // Read on to the end, where it tells what the drive seems to keep.
        if (volume == "counterfeit") {
            // The drive's size as it would be sold: 64 MiB is 67 MB.
            QVERIFY2(message.contains(" did not come back as written, the first at ") &&
                         message.endsWith(" of the 67 MB it shows."),
                     qPrintable(message));
            QCOMPARE(object["bytes_read"].toInteger(), object["bytes_written"].toInteger());
            QVERIFY(object["bytes_misplaced"].toInteger() > 0);
            const qint64 kept = object["kept_bytes_estimate"].toInteger();
            QVERIFY2(message.contains("; the drive seems to keep only about " +
                                      QString::fromStdString(test_cycle::SizeText(kept)) + " (" +
                                      QString::number(kept) + " bytes) of "),
                     qPrintable(message));
        }
        QVERIFY2(steps.contains(object["error_phase"].toString()),
                 qPrintable(object["error_phase"].toString()));
        if (errorNumber >= 0)
            QCOMPARE(object["error_errno"],
                     errorNumber != 0 ? QJsonValue(errorNumber) : QJsonValue(QJsonValue::Null));
        else
            QVERIFY(object["error_errno"].toInt() > 0);
        QCOMPARE(object["cycle"].toInteger(), 1);
        QCOMPARE(object["volume"].toObject()["mount_point"].toString(),
                 volume == "missing"
                     ? Output("findmnt", {"-n", "-o", "TARGET", "--target", dir.path()})
                     : directory);
        VerifyPhaseFields(object, wrote, read);
        if (QTest::currentTestFailed())
            return;
        if (wrote) {
            const qint64 written = object["bytes_written"].toInteger();
            // The counterfeit takes more than it keeps; the failing volume, some of its tmpfs.
            QVERIFY2(written > (volume == "counterfeit" ? qint64(48) << 20 : 0),
                     qPrintable(QString::number(written)));
            VerifyProfile(object["write_profile"], written, object["write_seconds"].toDouble());
        }
        if (read) {
            const qint64 bytesRead = object["bytes_read"].toInteger();
            QVERIFY(bytesRead > 0 && bytesRead <= object["bytes_written"].toInteger());
            VerifyProfile(object["read_profile"], bytesRead, object["read_seconds"].toDouble());
        }
    }

    // With --metrics, each cycle leaves its figures in the Prometheus text format: the
    // format's own checker takes the file, and a real node_exporter serves from it what the
    // JSON line of the same cycle says, labelled with its volume and buffer size.
    void metricsReadByNodeExporter() {
        const QString promtool = QStandardPaths::findExecutable("promtool");
        if (promtool.isEmpty())
            QSKIP("promtool (Debian: prometheus) is not installed; scripts/install-deps.sh "
                  "--tests installs it");
        const QString exporter = NodeExporterProgram();
        if (exporter.isEmpty())
            QSKIP("node_exporter (Debian: prometheus-node-exporter) is not installed; "
                  "scripts/install-deps.sh --tests installs it");
        QTemporaryDir dir;
        QTemporaryDir textfiles;
        const QString metrics = textfiles.path() + "/testdiskspeed.prom";
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const Result result = RunCli({"--json", "--cycles", "2", "--size", "1M", "--buffer", "64",
                                      "--metrics", QFile::encodeName(metrics).toStdString()},
                                     dir.path());
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY2(result.exited && result.status == 0, result.err.constData());
        const QJsonObject last = QJsonDocument::fromJson(result.out.split('\n')[1]).object();
        QCOMPARE(last["cycle"].toInt(), 2);

        try {
            QCOMPARE(RunProgram({"sh", "-c", "exec \"$0\" check metrics <\"$1\"",
                                 promtool.toStdString(), metrics.toStdString()}),
                     std::string());
        } catch (const std::runtime_error& refused) {
            QFAIL(refused.what());
        }

        std::map<QString, double> served;
        try {
            const NodeExporter node(exporter.toStdString(), textfiles.path().toStdString());
            served = Samples(QByteArray::fromStdString(node.Scrape()));
        } catch (const std::runtime_error& failed) {
            QFAIL(failed.what());
        }
        QCOMPARE(served["node_textfile_scrape_error"], 0.0);
        const QJsonObject volume = last["volume"].toObject();
        const QString labels = "{buffer_bytes=\"65536\",device=\"" + volume["device"].toString() +
                               "\",fstype=\"" + volume["filesystem"].toString() +
                               "\",mountpoint=\"" + volume["mount_point"].toString() + "\"}";
        const auto sample = [&](const QString& name) {
            const auto found = served.find("testdiskspeed_" + name + labels);
            return found != served.end() ? found->second : -1;
        };
        QCOMPARE(sample("write_bytes_per_second"), last["write_bytes_per_sec"].toDouble());
        QCOMPARE(sample("read_bytes_per_second"), last["read_bytes_per_sec"].toDouble());
        QCOMPARE(sample("written_bytes"), 1048576.0);
        QCOMPARE(sample("read_bytes"), 1048576.0);
        QCOMPARE(sample("wrong_bytes"), 0.0);
        QCOMPARE(sample("unreadable_bytes"), 0.0);
        QCOMPARE(sample("write_duration_seconds"), last["write_seconds"].toDouble());
        QCOMPARE(sample("read_duration_seconds"), last["read_seconds"].toDouble());
        QCOMPARE(sample("cycle_success"), 1.0);
        QCOMPARE(sample("cycle_number"), 2.0);
        const double ended = sample("cycle_end_timestamp_seconds");
        QVERIFY2(ended >= before / 1000.0 && ended <= after / 1000.0,
                 qPrintable(QString::number(ended, 'f', 3)));
    }

    // The metrics file is replaced whole, never rewritten in place: a reader that has the old
    // one open reads all of the old one, and nothing else is left beside it. One that cannot
    // be put in place fails the run.
    void metricsFileReplacedWhole() {
        QTemporaryDir dir;
        QTemporaryDir textfiles;
        const QString metrics = textfiles.path() + "/testdiskspeed.prom";
        QFile old(metrics);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old\n") == 4);
        old.close();
        QVERIFY(old.open(QIODevice::ReadOnly));

        Result result = RunCli({"--size", "256K", "--buffer", "64", "--metrics",
                                QFile::encodeName(metrics).toStdString()},
                               dir.path());
        QVERIFY2(result.exited && result.status == 0, result.err.constData());
        QCOMPARE(old.readAll(), QByteArray("old\n"));
        QFile replaced(metrics);
        QVERIFY(replaced.open(QIODevice::ReadOnly));
        const QByteArray text = replaced.readAll();
        QVERIFY2(text.contains("\ntestdiskspeed_written_bytes{") && text.endsWith('\n'),
                 text.constData());
        QCOMPARE(
            QDir(textfiles.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"testdiskspeed.prom"});

        const QString gone = textfiles.path() + "/gone/testdiskspeed.prom";
        result = RunCli({"--size", "256K", "--buffer", "64", "--metrics",
                         QFile::encodeName(gone).toStdString()},
                        dir.path());
        QVERIFY(result.exited);
        QCOMPARE(result.status, 1);
        QCOMPARE(result.err, "testdiskspeed-cli: Could not write the metrics file: " +
                                 QFile::encodeName(gone) + ": No such file or directory.\n");
        QCOMPARE(Entries(dir.path()), QStringList());
    }

    // Only a regular file, or nothing, at the metrics file's name is replaced. Anything else (a
    // device, a FIFO, a socket, a directory, a link, which is not followed) is refused with the
    // run's failure and left as it was: looked at before the first cycle, which then never
    // runs, and again right before each rename, where another program may have put it since.
    // A regular file also stays as it was when its replacement could not be written whole.
    void metricsFileLeftAsItWas_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("later"); // put there once the first cycle's file is in place
        QTest::addColumn<QByteArray>("reason");
        const QByteArray notRegular = "not a regular file";
        QTest::newRow("a FIFO") << "fifo" << false << notRegular;
        QTest::newRow("a socket") << "socket" << false << notRegular;
        QTest::newRow("a directory") << "directory" << false << notRegular;
        QTest::newRow("a link to a regular file") << "link" << false << notRegular;
        QTest::newRow("a dangling link") << "dangling" << false << notRegular;
        QTest::newRow("a character device") << "device" << false << notRegular;
        QTest::newRow("a FIFO put there after the first cycle") << "fifo" << true << notRegular;
        QTest::newRow("a link put there after the first cycle") << "link" << true << notRegular;
        QTest::newRow("a regular file, its replacement cut short by the file-size limit")
            << "file" << false << QByteArray("File too large");
    }
    void metricsFileLeftAsItWas() {
        QFETCH(QString, kind);
        QFETCH(bool, later);
        QFETCH(QByteArray, reason);
        if (kind == "device" && ::geteuid() != 0)
            QSKIP("a device node is made for this row, which needs root");
        QTemporaryDir dir;
        QTemporaryDir textfiles;
        const QString metrics = textfiles.filePath("testdiskspeed.prom");
        const QByteArray name = QFile::encodeName(metrics);
        const QString target = textfiles.filePath("target");
        int socket = -1;
        const auto closeSocket = qScopeGuard([&] {
            if (socket >= 0)
                ::close(socket);
        });
        const auto make = [&] {
            if (kind == "fifo")
                return ::mkfifo(name.constData(), 0600) == 0;
            if (kind == "socket") {
                socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
                return ::bind(socket, reinterpret_cast<const sockaddr*>(&address),
                              sizeof address) == 0;
            }
            if (kind == "directory")
                return ::mkdir(name.constData(), 0700) == 0;
            if (kind == "dangling")
                return ::symlink("nowhere", name.constData()) == 0;
            // /dev/null's numbers, in the test's own folder.
            if (kind == "device")
                return ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
            QFile file(kind == "link" ? target : metrics);
            return file.open(QIODevice::WriteOnly) && file.write("the user's own\n") == 15 &&
                   (kind != "link" || ::symlink("target", name.constData()) == 0);
        };
        if (!later)
            QVERIFY(make());
        QString before = Snapshot(metrics);
        QString targetBefore = Snapshot(target);
        bool placed = false;
        const bool cutShort = kind == "file";
        // A few KiB of metrics do not fit under the limit that a cycle of 1 KB transfers meets.
        Arguments arguments{"--buffer", cutShort ? "1" : "1024", "--cycles", later ? "2" : "1"};
        if (!cutShort)
            arguments.insert(arguments.end(), {"--size", "64M"});
        arguments.insert(arguments.end(), {"--metrics", name.toStdString(),
                                           QFile::encodeName(dir.path()).toStdString()});
        const Result result =
            RunCli(arguments, dir.path(), false, cutShort ? rlim_t(1024) : rlim_t(64) << 20,
                   [&](const QByteArray& out, pid_t front) {
                       if (!later || placed || out.count(kStartLine.c_str()) < 2)
                           return;
                       // Held while the first cycle's file is taken away and the entry put there.
                       const pid_t program = ProgramOf(front);
                       ::kill(program, SIGSTOP);
                       while (StateOf(program) != 'T' && Alive(program))
                           std::this_thread::sleep_for(std::chrono::microseconds(50));
                       placed = ::unlink(name.constData()) == 0 && make();
                       before = Snapshot(metrics);
                       targetBefore = Snapshot(target);
                       ::kill(program, SIGCONT);
                   });
        if (later)
            QVERIFY(placed);
        QVERIFY(result.exited);
        QCOMPARE(result.status, 1);
        QCOMPARE(result.err, "testdiskspeed-cli: Could not write the metrics file: " + name + ": " +
                                 reason + ".\n");
        if (!later && !cutShort)
            QCOMPARE(result.out, QByteArray());
        QCOMPARE(Snapshot(metrics), before);
        QCOMPARE(Snapshot(target), targetBefore);
        const QStringList left = kind == "link" ? QStringList{"target", "testdiskspeed.prom"}
                                                : QStringList{"testdiskspeed.prom"};
        QCOMPARE(Entries(textfiles.path()), left);
        QCOMPARE(Entries(dir.path()), QStringList());
    }

    // An entry of the test file's name is never touched: the cycle fails after the spacer
    // lines, with the window's message and its final ".".
    // The message names the directory as the window would: absolute, one "/" before the name.
    void existingEntry_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("reason");
        QTest::addColumn<QString>("named"); // how the command line names the directory
        QTest::newRow("a file with data") << "file" << QByteArray("File exists") << "as it is";
        QTest::newRow("a directory") << "directory" << QByteArray("File exists") << "as it is";
        QTest::newRow("a dangling symbolic link")
            << "link" << QByteArray("File exists") << "as it is";
        QTest::newRow("no such directory")
            << "missing" << QByteArray("No such file or directory") << "as it is";
        QTest::newRow("a file, the directory named with a trailing slash")
            << "file" << QByteArray("File exists") << "with a trailing slash";
        QTest::newRow("a file, the directory named from the working directory, with . and ..")
            << "file" << QByteArray("File exists") << "relative";
    }
    void existingEntry() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, reason);
        QFETCH(QString, named);
        QTemporaryDir dir;
        QString directory = dir.path();
        if (kind == "missing")
            directory += "/gone";
        const QString path = directory + "/" + kFileName;
        QString argument = directory;
        if (named == "with a trailing slash")
            argument += "/";
        else if (named == "relative")
            argument = "../" + QFileInfo(directory).fileName() + "//./";
        if (kind == "file") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("the user's own data");
        } else if (kind == "directory") {
            QVERIFY(QDir(dir.path()).mkdir(kFileName));
        } else if (kind == "link") {
            QVERIFY(QFile::link(dir.path() + "/nowhere", path));
        }
        const QString before = Snapshot(path);

        const Result result =
            RunCli({"--size", "1M", QFile::encodeName(argument).toStdString()}, dir.path());

        QVERIFY(result.exited);
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QByteArray("Starting test...\n \n \n"));
        QCOMPARE(result.err, "testdiskspeed-cli: Could not create file: " +
                                 QFile::encodeName(path) + ": " + reason + ".\n");
        QCOMPARE(Snapshot(path), before);
        QCOMPARE(Entries(dir.path()).size(), kind == "missing" ? 0 : 1);
    }

    void badOptions_data() {
        QTest::addColumn<Arguments>("arguments");
        QTest::addColumn<QByteArray>("problem");
        QTest::newRow("buffer 3") << Arguments{"--buffer", "3"}
                                  << QByteArray("1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024");
        QTest::newRow("buffer 2048")
            << Arguments{"--buffer", "2048"} << QByteArray("Invalid buffer size '2048'");
        QTest::newRow("buffer 0") << Arguments{"--buffer", "0"}
                                  << QByteArray("Invalid buffer size '0'");
        QTest::newRow("buffer with a unit")
            << Arguments{"--buffer", "64K"} << QByteArray("Invalid buffer size '64K'");
        QTest::newRow("buffer without a value")
            << Arguments{"--buffer"} << QByteArray("Missing value after '--buffer'");
        QTest::newRow("size -1") << Arguments{"--size", "-1"} << QByteArray("Invalid size '-1'");
        QTest::newRow("size 0") << Arguments{"--size", "0"} << QByteArray("Invalid size '0'");
        QTest::newRow("size with a fraction")
            << Arguments{"--size", "1.5G"} << QByteArray("Invalid size '1.5G'");
        QTest::newRow("size past 2^63")
            << Arguments{"--size", "8388608T"} << QByteArray("Invalid size '8388608T'");
        QTest::newRow("cycles 0") << Arguments{"--cycles", "0"}
                                  << QByteArray("Invalid number of cycles '0'");
        QTest::newRow("cycles -2")
            << Arguments{"--cycles", "-2"} << QByteArray("Invalid number of cycles '-2'");
        QTest::newRow("cycles and continuous")
            << Arguments{"--cycles", "2", "--continuous"} << QByteArray("cannot be given together");
        QTest::newRow("unknown option")
            << Arguments{"--fast"} << QByteArray("Unknown option 'fast'");
        QTest::newRow("two directories")
            << Arguments{"first", "second"} << QByteArray("Only one directory");
        QTest::newRow("empty directory name")
            << Arguments{""} << QByteArray("The directory name is empty");
        QTest::newRow("metrics without a file")
            << Arguments{"--metrics"} << QByteArray("Missing value after '--metrics'");
        QTest::newRow("empty metrics file name")
            << Arguments{"--metrics", ""} << QByteArray("The metrics file's name is empty");
        QTest::newRow("probe with a size")
            << Arguments{"--probe", "--size", "1M"}
            << QByteArray("--probe and --size cannot be given together");
        QTest::newRow("probe with cycles")
            << Arguments{"--cycles", "2", "--probe"}
            << QByteArray("--probe and --cycles cannot be given together");
        QTest::newRow("probe with the history")
            << Arguments{"--probe", "--history"}
            << QByteArray("--probe and --history cannot be given together");
    }
    void badOptions() {
        QFETCH(Arguments, arguments);
        QFETCH(QByteArray, problem);
        // Should the check regress, an empty name might be taken for "/".
        const bool confined = CanConfineWrites();
        if (!confined && arguments == Arguments{""})
            QSKIP("the kernel has no Landlock to keep the program's writes inside the test's "
                  "directory");
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("first"));
        QVERIFY(QDir(dir.path()).mkdir("second"));
        const QByteArray directory = QFile::encodeName(dir.path());

        // A command line that should be refused: if one runs a cycle, it writes at most a few
        // MiB and only below the test's directory.
        const Result result = RunCli(arguments, dir.path(), false, kFewMiB, {}, [&] {
            if (confined && !ConfineWritesTo(directory.constData()))
                ::_exit(126);
        });

        QVERIFY(result.exited);
        QCOMPARE(result.status, 2);
        QCOMPARE(result.out, QByteArray());
        QVERIFY2(result.err.startsWith("testdiskspeed-cli: ") && result.err.contains(problem) &&
                     result.err.contains("\nUsage: testdiskspeed-cli [--buffer KB]"),
                 result.err.constData());
        QCOMPARE(Entries(dir.path()), (QStringList{"first", "second"}));
        QCOMPARE(Entries(dir.path() + "/first"), QStringList());
        QCOMPARE(Entries(dir.path() + "/second"), QStringList());
    }

    void helpAndVersion_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("--help") << "--help" << QByteArray("Usage: testdiskspeed-cli [--buffer KB]");
        QTest::newRow("-h") << "-h" << QByteArray("Usage: testdiskspeed-cli [--buffer KB]");
        QTest::newRow("--version")
            << "--version" << QByteArray("testdiskspeed-cli " TESTDISKSPEED_VERSION "\n");
    }
    void helpAndVersion() {
        QFETCH(QString, option);
        QFETCH(QByteArray, start);
        QTemporaryDir dir;
        const Result result = RunCli({option.toStdString(), "--size", "1M"}, dir.path());
        QVERIFY(result.exited);
        QCOMPARE(result.status, 0);
        QCOMPARE(result.err, QByteArray());
        QVERIFY2(result.out.startsWith(start), result.out.constData());
        // A line of 80 wraps on some terminals.
        for (const QByteArray& line : result.out.split('\n'))
            QVERIFY2(line.size() <= 79, line.constData());
        QCOMPARE(Entries(dir.path()), QStringList());
    }

    // The help in the language that the environment asks for, in pieces of its own; exactly the
    // English in the C and English locales, also where LANGUAGE alone asks for another, as the
    // C library keeps C's messages English whatever LANGUAGE says.
    void helpInLanguage_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QByteArrayList>("lines"); // empty: the English help, exactly
        QTest::newRow("C") << QByteArray("C") << QByteArray() << QByteArrayList();
        QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8") << QByteArray() << QByteArrayList();
        QTest::newRow("en_US") << QByteArray("en_US.UTF-8") << QByteArray() << QByteArrayList();
        QTest::newRow("C, LANGUAGE=de") << QByteArray("C") << QByteArray("de") << QByteArrayList();
        QTest::newRow("de_DE")
            << QByteArray("de_DE.UTF-8") << QByteArray()
            << QByteArrayList{
                   "Aufruf: testdiskspeed-cli [--buffer KB] [--cycles N | --continuous]",
                   "  --buffer KB     Größe einer Übertragung in KB (Vorgabe 512), eine von",
                   "                  1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024",
                   "  --cycles N      N Durchläufe nacheinander ausführen (Vorgabe 1)",
                   "  -h, --help      diese Hilfe anzeigen und beenden",
                   "Strg+C beendet die laufende Phase und startet keinen weiteren Durchlauf. Ein"};
        QTest::newRow("fr_FR")
            << QByteArray("fr_FR.UTF-8") << QByteArray()
            << QByteArrayList{
                   "Usage : testdiskspeed-cli [--buffer KB] [--cycles N | --continuous]",
                   "  --buffer KB     taille d'un transfert en KB (512 par défaut), parmi",
                   "                  1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024",
                   "  --continuous    exécuter des cycles jusqu'à interruption",
                   "  --version       afficher la version et quitter",
                   "Ctrl+C termine la phase en cours et ne lance plus de cycle. Un second Ctrl+C,"};
    }
    void helpInLanguage() {
        QFETCH(QByteArray, lang);
        QFETCH(QByteArray, language);
        QFETCH(QByteArrayList, lines);
        QTemporaryDir dir;
        LanguageEnvironment environment(lang, language);
        const Result result =
            RunCli({"--help"}, dir.path(), false, kFewMiB, {}, [&] { environment.PutInPlace(); });
        QVERIFY(result.exited);
        QCOMPARE(result.status, 0);
        QCOMPARE(result.err, QByteArray());
        if (lines.isEmpty()) {
            QCOMPARE(result.out, QByteArray(kEnglishHelp));
            return;
        }
        const QByteArrayList printed = result.out.split('\n');
        for (const QByteArray& line : lines)
            QVERIFY2(printed.contains(line), (line + "\nnot in\n" + result.out).constData());
        // A line of 80 wraps on some terminals, in any language.
        for (const QByteArray& line : printed)
            QVERIFY2(QString::fromUtf8(line).size() <= 79, line.constData());
    }

    // A refused command line and a failure before the first cycle, said in the language asked
    // for, their names and the system's message as they are; the English as ever in C.
    void errorInLanguage_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<Arguments>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("err");
        const QByteArray sizes("1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024");
        QTest::newRow("C: bad buffer")
            << QByteArray("C") << Arguments{"--buffer", "3"} << 2
            << "testdiskspeed-cli: Invalid buffer size '3': the sizes in KB are " + sizes +
                   ".\nUsage: testdiskspeed-cli [--buffer KB] [--cycles N | --continuous]\n"
                   "                         [--size SIZE] [--json] [--history] [--metrics "
                   "FILE]\n"
                   "                         [DIRECTORY]\n"
                   "       testdiskspeed-cli --probe [--json] [--metrics FILE] [DIRECTORY]\n"
                   "Try 'testdiskspeed-cli --help' for more information.\n";
        QTest::newRow("de_DE: bad buffer")
            << QByteArray("de_DE.UTF-8") << Arguments{"--buffer", "3"} << 2
            << "testdiskspeed-cli: Ungültige Puffergröße '3': zulässig sind (in KB) " + sizes +
                   ".\nAufruf: testdiskspeed-cli [--buffer KB] [--cycles N | --continuous]\n"
                   "                          [--size SIZE] [--json] [--history] [--metrics "
                   "FILE]\n"
                   "                          [DIRECTORY]\n"
                   "        testdiskspeed-cli --probe [--json] [--metrics FILE] [DIRECTORY]\n"
                   "'testdiskspeed-cli --help' liefert weitere Informationen.\n";
        QTest::newRow("fr_FR: two directories")
            << QByteArray("fr_FR.UTF-8") << Arguments{"first", "second"} << 2
            << QByteArray(
                   "testdiskspeed-cli: Un seul répertoire peut être testé à la fois.\n"
                   "Usage : testdiskspeed-cli [--buffer KB] [--cycles N | --continuous]\n"
                   "                          [--size SIZE] [--json] [--history] "
                   "[--metrics FILE]\n"
                   "                          [DIRECTORY]\n"
                   "        testdiskspeed-cli --probe [--json] [--metrics FILE] [DIRECTORY]\n"
                   "Saisissez « testdiskspeed-cli --help » pour plus d'informations.\n");
        // Qt's own message, in Qt's translation; the name the user typed as typed, UTF-8 or not.
        const QByteArray usageDe(
            "Aufruf: testdiskspeed-cli [--buffer KB] [--cycles N | --continuous]\n"
            "                          [--size SIZE] [--json] [--history] "
            "[--metrics FILE]\n"
            "                          [DIRECTORY]\n"
            "        testdiskspeed-cli --probe [--json] [--metrics FILE] [DIRECTORY]\n"
            "'testdiskspeed-cli --help' liefert weitere Informationen.\n");
        QTest::newRow("de_DE: unknown option in UTF-8")
            << QByteArray("de_DE.UTF-8") << Arguments{"--f\xc3\xa4st"} << 2
            << "testdiskspeed-cli: Unbekannte Option 'f\xc3\xa4st'.\n" + usageDe;
        QTest::newRow("de_DE: unknown option in Latin-1")
            << QByteArray("de_DE.UTF-8") << Arguments{"--f\xe4st"} << 2
            << "testdiskspeed-cli: Unbekannte Option 'f\xe4st'.\n" + usageDe;
        QTest::newRow("de_DE: metrics file in a folder that does not exist")
            << QByteArray("de_DE.UTF-8")
            << Arguments{"--size", "1M", "--metrics", "missing/cycle.prom", "first"} << 1
            << QByteArray("testdiskspeed-cli: Die Metrikdatei konnte nicht geschrieben werden: "
                          "missing/cycle.prom: No such file or directory.\n");
    }
    void errorInLanguage() {
        QFETCH(QByteArray, lang);
        QFETCH(Arguments, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, err);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("first"));
        QVERIFY(QDir(dir.path()).mkdir("second"));
        LanguageEnvironment environment(lang, QByteArray());
        const Result result =
            RunCli(arguments, dir.path(), false, kFewMiB, {}, [&] { environment.PutInPlace(); });
        QVERIFY(result.exited);
        QCOMPARE(result.status, status);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.err, err);
        // Nothing was measured.
        QCOMPARE(Entries(dir.path() + "/first"), QStringList());
    }

    // On a terminal the progress line counts up in place, and what stays on the screen is
    // exactly the cycle's lines.
    void terminal() {
        QTemporaryDir dir;
        const Result result = RunCli(
            {"--size", "4M", "--buffer", "1024", QFile::encodeName(dir.path()).toStdString()},
            dir.path(), true);
        QVERIFY2(result.exited && result.status == 0, result.err.constData());
        QList<Cycle> report;
        VerifyReport(AsShown(result.out), report);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(report.size(), 1);
        QCOMPARE(report[0].written, 4194304);
        // The first progress comes at once, the last at the end of the phase.
        const qsizetype first = result.out.indexOf("\r1048576 bytes written...\r");
        const qsizetype last = result.out.indexOf("\r4194304 bytes written...\n");
        QVERIFY2(first > 0 && last > first, result.out.constData());
        QVERIFY(result.out.contains("\r4194304 bytes read...\n"));
    }

    // The first interrupt ends the running phase after its transfer, the rest of the cycle runs
    // and no further cycle starts, however many were asked for: the program exits with 0 and
    // the results. A second interrupt, SIGTERM or SIGHUP ends the program at once by the
    // signal (the shell's status 128 + its number), after the lines it had and one that says
    // which phase it was in.
    void interrupt_data() {
        QTest::addColumn<QList<int>>("interrupts");
        QTest::addColumn<int>("endedBy");  // the signal that ended the program; 0: it exited
        QTest::addColumn<bool>("reading"); // sent once the read phase counts, or the write phase
        QTest::addColumn<Arguments>("cycles");
        QTest::newRow("SIGINT once") << QList<int>{SIGINT} << 0 << false << Arguments{};
        QTest::newRow("SIGINT once, reading") << QList<int>{SIGINT} << 0 << true << Arguments{};
        QTest::newRow("SIGINT twice")
            << QList<int>{SIGINT, SIGINT} << SIGINT << false << Arguments{};
        QTest::newRow("SIGTERM") << QList<int>{SIGTERM} << SIGTERM << false << Arguments{};
        QTest::newRow("SIGTERM, reading") << QList<int>{SIGTERM} << SIGTERM << true << Arguments{};
        QTest::newRow("SIGHUP") << QList<int>{SIGHUP} << SIGHUP << false << Arguments{};
        QTest::newRow("SIGINT, then SIGTERM")
            << QList<int>{SIGINT, SIGTERM} << SIGTERM << false << Arguments{};
        QTest::newRow("SIGINT once, two cycles asked for")
            << QList<int>{SIGINT} << 0 << false << Arguments{"--cycles", "2"};
        QTest::newRow("SIGINT once, cycles until interrupted")
            << QList<int>{SIGINT} << 0 << false << Arguments{"--continuous"};
        QTest::newRow("SIGTERM, cycles until interrupted")
            << QList<int>{SIGTERM} << SIGTERM << false << Arguments{"--continuous"};
    }
    void interrupt() {
        QFETCH(QList<int>, interrupts);
        QFETCH(int, endedBy);
        QFETCH(bool, reading);
        QFETCH(Arguments, cycles);
        QTemporaryDir dir;
        // Enough that the write phase is still under way when the signal comes; little enough
        // that the read phase comes soon.
        const qint64 size = reading ? qint64(64) << 20 : qint64(1) << 30;
        Arguments arguments{"--buffer", "64", "--size", std::to_string(size)};
        arguments.insert(arguments.end(), cycles.begin(), cycles.end());
        arguments.push_back(QFile::encodeName(dir.path()).toStdString());
        bool sent = false;
        bool nextCycle = false;
        const Result result = RunCli(
            arguments, dir.path(), true, rlim_t(size), [&](const QByteArray& out, pid_t child) {
                // A cycle started after the interrupt would run to the end of its volume.
                if (sent && !nextCycle && out.count(kStartLine.c_str()) > 1) {
                    nextCycle = true;
                    ::kill(child, SIGKILL);
                }
                if (sent || !out.contains(reading ? " bytes read..." : " bytes written..."))
                    return;
                // Before two signals, enough written that the read phase the first leads to
                // outlasts the wait of a loaded machine for the second.
                if (interrupts.size() > 1 && BytesWrittenBy(child) < kBeforeTwoSignals)
                    return;
                sent = true;
                Interrupt(child, interrupts);
            });
        QVERIFY(sent);
        QVERIFY2(!nextCycle, "a cycle started after the interrupt");
        QCOMPARE(Entries(dir.path()), QStringList());
        if (endedBy != 0) {
            // A first interrupt ends the write phase at once: the next signal may find the
            // read phase begun.
            const bool endedReading = reading || (interrupts.front() == SIGINT &&
                                                  result.err.endsWith("the read phase.\n"));
            VerifyEndedBy(result, endedBy, endedReading ? "read" : "write");
            if (QTest::currentTestFailed())
                return;
            VerifyCutLines(result.out, endedReading);
            return;
        }
        Cycle cycle;
        VerifyOneCycle(result, cycle);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(cycle.written > 0 && cycle.written <= size);
        QVERIFY(reading ? cycle.read < cycle.written : cycle.read == cycle.written);
    }

    // The same while the volume under test does not answer (its FUSE server stopped
    // mid-write): SIGTERM, SIGHUP or a second SIGINT ends the process that was started soon,
    // with the lines it had and the phase, while the program's own process goes once the
    // volume lets it; a first SIGINT is taken as ever, and the cycle ends as cancelled, with
    // its results, once the volume answers. Nothing is left in the volume. The target is a
    // second; the bound here leaves room for a loaded machine.
    void signalWhileTheVolumeDoesNotAnswer_data() {
        QTest::addColumn<QList<int>>("interrupts");
        QTest::addColumn<int>("endedBy"); // 0: it exited
        QTest::newRow("SIGTERM") << QList<int>{SIGTERM} << SIGTERM;
        QTest::newRow("SIGHUP") << QList<int>{SIGHUP} << SIGHUP;
        QTest::newRow("SIGINT twice") << QList<int>{SIGINT, SIGINT} << SIGINT;
        QTest::newRow("SIGINT once") << QList<int>{SIGINT} << 0;
    }
    void signalWhileTheVolumeDoesNotAnswer() {
        QFETCH(QList<int>, interrupts);
        QFETCH(int, endedBy);
        const std::string reason = StuckFuse::UnavailableReason(StuckFuse::Kind::Files);
        if (!reason.empty())
            QSKIP(reason.c_str());
        constexpr qint64 kVolume = 64 << 20;
        constexpr qint64 kMarginMs = 30000;
        StuckFuse fuse(StuckFuse::Kind::Files, kVolume);
        const auto resume = qScopeGuard([&] { fuse.Resume(); });
        const std::int64_t usedBefore = fuse.BackingUsed();
        QTemporaryDir dir;
        enum class Step { Writing, Stopped, Sent, Resumed } step = Step::Writing;
        QElapsedTimer since;
        pid_t program = -1;
        bool heldAfterTheCancel = false;
        const Result result =
            RunCli({"--buffer", "64", "--size", "16M", fuse.Directory()}, dir.path(), true,
                   rlim_t(kVolume), [&](const QByteArray& out, pid_t front) {
                       switch (step) {
                       case Step::Writing:
                           // Its next write is held, once the count it had shown is out: a
                           // loaded machine may not have shown one by 256 KiB.
                           if (out.contains(" bytes written...") &&
                               fuse.BackingUsed() - usedBefore >= 256 * 1024) {
                               fuse.Stop();
                               step = Step::Stopped;
                           }
                           break;
                       case Step::Stopped:
                           if (ChildWaitsForFuse(front)) {
                               program = ProgramOf(front);
                               since.start();
                               Interrupt(front, interrupts);
                               step = Step::Sent;
                           }
                           break;
                       case Step::Sent:
                           if (endedBy == 0) {
                               heldAfterTheCancel = ChildWaitsForFuse(front);
                               fuse.Resume();
                               step = Step::Resumed;
                           }
                           break;
                       case Step::Resumed:
                           break;
                       }
                   });
        const qint64 took = since.isValid() ? since.elapsed() : -1;
        QVERIFY2(step >= Step::Sent, "the program never waited for the stopped volume");
        if (endedBy != 0) {
            qInfo("the process that was started ended %lld ms after the signal",
                  static_cast<long long>(took));
            QVERIFY2(took < kMarginMs, qPrintable(QString::number(took)));
            VerifyEndedBy(result, endedBy, "write");
            if (QTest::currentTestFailed())
                return;
            VerifyCutLines(result.out, false);
            if (QTest::currentTestFailed())
                return;
            // Still held by the volume, and gone with its test file once the volume answers.
            QVERIFY(Alive(program));
            fuse.Resume();
            QTRY_VERIFY_WITH_TIMEOUT(!Alive(program), kMarginMs);
        } else {
            QVERIFY(heldAfterTheCancel);
            Cycle cycle;
            VerifyOneCycle(result, cycle);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(cycle.written > 0 && cycle.written < 16 << 20);
            QCOMPARE(cycle.read, cycle.written);
        }
        QTRY_COMPARE_WITH_TIMEOUT(LeftIn(fuse), QStringList(), kMarginMs);
        QTRY_COMPARE_WITH_TIMEOUT(fuse.BackingUsed(), usedBefore, kMarginMs);
    }

    // The process that was started ends at once by a signal that ends the program, whatever
    // the program's own process is doing: one that is stopped is left so, and ends by the
    // signal, with its line, once it goes on. A first SIGINT only cancels, in both: the front
    // waits for the program. Neither leaves a core, SIGQUIT's included, and whatever ends the
    // program's process ends the front by the same signal.
    void frontEndsAtOnce_data() {
        QTest::addColumn<QList<int>>("interrupts");
        QTest::addColumn<bool>("stopped");     // the program's process, for the last signal
        QTest::addColumn<bool>("toProgram");   // the last signal goes to it, or to the front
        QTest::addColumn<int>("endedBy");      // the signal that ends the front; 0: it exited
        QTest::addColumn<QByteArray>("phase"); // in the program's last line; empty: either
        QTest::newRow("SIGTERM, the program stopped")
            << QList<int>{SIGTERM} << true << false << SIGTERM << QByteArray("write");
        QTest::newRow("SIGHUP, the program stopped")
            << QList<int>{SIGHUP} << true << false << SIGHUP << QByteArray("write");
        QTest::newRow("SIGQUIT, the program stopped")
            << QList<int>{SIGQUIT} << true << false << SIGQUIT << QByteArray("write");
        QTest::newRow("SIGQUIT") << QList<int>{SIGQUIT} << false << false << SIGQUIT
                                 << QByteArray("write");
        QTest::newRow("SIGINT twice, the program stopped for the second")
            << QList<int>{SIGINT, SIGINT} << true << false << SIGINT << QByteArray();
        QTest::newRow("SIGINT once, the program stopped")
            << QList<int>{SIGINT} << true << false << 0 << QByteArray();
        QTest::newRow("the program killed by SIGKILL")
            << QList<int>{SIGKILL} << false << true << SIGKILL << QByteArray();
    }
    void frontEndsAtOnce() {
        QFETCH(QList<int>, interrupts);
        QFETCH(bool, stopped);
        QFETCH(bool, toProgram);
        QFETCH(int, endedBy);
        QFETCH(QByteArray, phase);
        const bool cores = endedBy == SIGQUIT;
        if (const std::string why = WhyCoresCannotBeSeen(); cores && !why.empty())
            QSKIP(("a core would not be seen: " + why).c_str());
        QTemporaryDir dir;
        const OrphansComeHere orphans;
        constexpr qint64 kSize = qint64(1) << 30;
        // The write phase under way, past the report's first lines; before two interrupts,
        // enough written that the read phase the first one leads to is still under way when
        // the process is stopped.
        const qint64 before = interrupts.size() > 1 ? kBeforeTwoSignals : qint64(1) << 20;
        enum class Step { Writing, Sent, GoneOn } step = Step::Writing;
        pid_t program = -1;
        char stateAtTheFrontsEnd = 0;
        QElapsedTimer sent;
        bool frontWaited = false;
        constexpr qint64 kSoonMs = 20000;
        const Result result = RunCli(
            {"--buffer", "64", "--size", std::to_string(kSize),
             QFile::encodeName(dir.path()).toStdString()},
            dir.path(), true, rlim_t(kSize),
            [&](const QByteArray&, pid_t front) {
                switch (step) {
                case Step::Writing:
                    if (BytesWrittenBy(front) < before)
                        return;
                    program = ProgramOf(front);
                    if (interrupts.size() > 1)
                        Interrupt(front, {interrupts.front()});
                    if (stopped) {
                        ::kill(program, SIGSTOP);
                        while (StateOf(program) != 'T' && Alive(program))
                            std::this_thread::sleep_for(std::chrono::microseconds(50));
                    }
                    ::kill(toProgram ? program : front, interrupts.back());
                    sent.start();
                    step = Step::Sent;
                    return;
                case Step::Sent:
                    // The program goes on once the front has taken the signal, and has ended
                    // where it ends by it; a front that waits for the program fails the test
                    // soon.
                    if (!stopped || SignalPending(front, interrupts.back()))
                        return;
                    frontWaited = endedBy != 0 && !EndingOf(front);
                    if (frontWaited && sent.elapsed() < kSoonMs)
                        return;
                    stateAtTheFrontsEnd = StateOf(program);
                    ::kill(program, SIGCONT);
                    step = Step::GoneOn;
                    return;
                case Step::GoneOn:
                    return;
                }
            },
            [cores] {
                rlimit core{};
                ::getrlimit(RLIMIT_CORE, &core);
                core.rlim_cur = cores ? core.rlim_max : 0;
                ::setrlimit(RLIMIT_CORE, &core);
            });
        // One left stopped by a failure is this process's once the front has gone.
        const auto down = qScopeGuard([&] {
            siginfo_t info{};
            if (program > 0 && ::waitid(P_PID, static_cast<id_t>(program), &info,
                                        WEXITED | WNOHANG | WNOWAIT) == 0) {
                ::kill(program, SIGKILL);
                ::waitpid(program, nullptr, 0);
            }
        });
        QVERIFY2(step != Step::Writing, "the program never wrote");
        QVERIFY2(!frontWaited, "the process that was started waited for the stopped program");
        QVERIFY2(!result.hung, "the process that was started never ended");
        if (endedBy == 0) {
            Cycle cycle;
            VerifyOneCycle(result, cycle);
            return;
        }
        QVERIFY2(!result.exited && result.status == endedBy && !result.core,
                 qPrintable(QString("the process that was started: %1 %2%3")
                                .arg(result.exited ? "exited with" : "ended by signal")
                                .arg(result.status)
                                .arg(result.core ? ", core dumped" : "")));
        if (stopped)
            QCOMPARE(stateAtTheFrontsEnd, 'T');
        if (toProgram) {
            QCOMPARE(result.err, QByteArray());
            return;
        }
        std::optional<Ending> own;
        QVERIFY(WaitFor([&] { return (own = EndingOf(program)).has_value(); }, [] { return true; },
                        std::chrono::minutes(1)));
        QVERIFY2(own->signal == endedBy && !own->core,
                 qPrintable(QString("the program's own process: exited with %1, signal %2%3")
                                .arg(own->status)
                                .arg(own->signal)
                                .arg(own->core ? ", core dumped" : "")));
        const QByteArray ended =
            "testdiskspeed-cli: Ended by " + SignalName(endedBy) + " during the ";
        QVERIFY2(phase.isEmpty() ? result.err == ended + "write phase.\n" ||
                                       result.err == ended + "read phase.\n"
                                 : result.err == ended + phase + " phase.\n",
                 result.err.constData());
        QCOMPARE(Entries(dir.path()), QStringList());
    }

    // A script's background job starts with SIGINT ignored, nohup with SIGHUP ignored: each
    // means it to stay so.
    void inheritedIgnoredSignalStaysIgnored_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void inheritedIgnoredSignalStaysIgnored() {
        QFETCH(int, signal);
        QTemporaryDir dir;
        bool sent = false;
        const Result result = RunCli(
            {"--buffer", "64", "--size", "64M", QFile::encodeName(dir.path()).toStdString()},
            dir.path(), false, rlim_t(64) << 20,
            [&](const QByteArray&, pid_t child) {
                if (!sent && BytesWrittenBy(child) > 0) {
                    sent = true;
                    ::kill(child, signal);
                }
            },
            [signal] { ::signal(signal, SIG_IGN); });
        QVERIFY(sent);
        QVERIFY2(result.exited && result.status == 0, result.err.constData());
        QVERIFY(result.out.contains("67108864 bytes read..."));
    }

    // The report itself meeting a file-size limit is a failure with its reason, not a death.
    void reportAtTheFileSizeLimit() {
        QTemporaryDir dir;
        const QByteArray report = QFile::encodeName(dir.filePath("report"));
        const Result result =
            RunCli({"--size", "1M", QFile::encodeName(dir.path()).toStdString()}, dir.path(), false,
                   0, {}, [&] {
                       const int file =
                           ::open(report.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                       ::dup2(file, 1);
                   });
        QVERIFY(result.exited);
        QCOMPARE(result.status, 1);
        QCOMPARE(result.err, QByteArray("testdiskspeed-cli: Could not write the report: File too "
                                        "large.\n"));
    }

    // Started with standard streams closed, both processes have /dev/null on each, where the
    // socket between them or a file the program opens would otherwise land, and the cycle runs
    // as ever. A report that cannot be written (standard output open for reading only) fails
    // the run with its reason.
    void closedStandardStreams_data() {
        QTest::addColumn<QList<int>>("closed");
        QTest::addColumn<bool>("outReadOnly");
        QTest::newRow("standard output and error") << QList<int>{1, 2} << false;
        QTest::newRow("all three") << QList<int>{0, 1, 2} << false;
        QTest::newRow("standard input") << QList<int>{0} << false;
        QTest::newRow("standard output") << QList<int>{1} << false;
        QTest::newRow("standard error") << QList<int>{2} << false;
        QTest::newRow("standard output open for reading only") << QList<int>{} << true;
    }
    void closedStandardStreams() {
        QFETCH(QList<int>, closed);
        QFETCH(bool, outReadOnly);
        QTemporaryDir dir;
        constexpr qint64 kSize = qint64(1) << 30;
        bool looked = false;
        QStringList elsewhere; // each stream that is not /dev/null, and what it is
        const Result result = RunCli(
            {"--buffer", "64", "--size", std::to_string(kSize),
             QFile::encodeName(dir.path()).toStdString()},
            dir.path(), false, rlim_t(kSize),
            [&](const QByteArray&, pid_t front) {
                if (outReadOnly || looked || BytesWrittenBy(front) == 0)
                    return;
                looked = true;
                const pid_t program = ProgramOf(front);
                for (const pid_t process : {front, program})
                    for (const int stream : closed)
                        if (const QString target = DescriptorTarget(process, stream);
                            target != "/dev/null")
                            elsewhere << QString("%1 of the %2: %3")
                                             .arg(stream)
                                             .arg(process == front ? "front" : "program", target);
                // The rest of the cycle, cut short, as ever.
                ::kill(front, SIGINT);
            },
            [&] {
                // The test's pipes stay open beyond the streams, so that it watches the run to
                // its end.
                ::dup2(STDOUT_FILENO, 9);
                ::dup2(STDERR_FILENO, 10);
                if (outReadOnly)
                    ::dup2(::open("/dev/null", O_RDONLY), STDOUT_FILENO);
                for (const int stream : closed)
                    ::close(stream);
            });
        QVERIFY2(!result.hung, "the program never ended");
        QVERIFY(result.exited);
        if (outReadOnly) {
            QCOMPARE(result.status, 1);
            QCOMPARE(result.err,
                     QByteArray("testdiskspeed-cli: Could not write the report: Bad file "
                                "descriptor.\n"));
            return;
        }
        QVERIFY2(looked, result.err.constData());
        QCOMPARE(elsewhere, QStringList());
        QVERIFY2(result.status == 0, result.err.constData());
        if (!closed.contains(2))
            QCOMPARE(result.err, QByteArray());
        if (!closed.contains(1)) {
            QList<Cycle> report;
            VerifyReport(result.out, report);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(report.size(), 1);
        }
        QCOMPARE(Entries(dir.path()), QStringList());
    }

    // With --history each cycle is kept in the history the window shows, as --json reports
    // it, a failed one with its error; without it nothing is kept, nor is a folder made.
    void history_data() {
        QTest::addColumn<bool>("history");
        QTest::addColumn<bool>("fails");
        QTest::newRow("off by default") << false << false;
        QTest::newRow("two cycles kept") << true << false;
        QTest::newRow("a failed cycle kept with its error") << true << true;
    }
    void history() {
        QFETCH(bool, history);
        QFETCH(bool, fails);
        QTemporaryDir dir;
        const StateHome state;
        Arguments arguments{"--json", "--size", "256K", "--buffer", "64", "--cycles", "2"};
        if (history)
            arguments.push_back("--history");
        arguments.push_back(QFile::encodeName(dir.path() + (fails ? "/gone" : "")).toStdString());
        const Result result = RunCli(arguments, dir.path());
        QVERIFY(result.exited);
        QCOMPARE(result.status, fails ? 1 : 0);
        if (!history) {
            QCOMPARE(Entries(state.dir.path()), QStringList());
            return;
        }
        QList<QJsonObject> reported;
        for (const QByteArray& line : result.out.split('\n'))
            if (!line.isEmpty())
                reported << QJsonDocument::fromJson(line).object();
        QCOMPARE(reported.size(), fails ? 1 : 2);
        history::HistoryStore store(state.Path());
        QVERIFY(store.Opening().kept);
        const std::vector<cycle_record::CycleRecord> kept = store.Newest(0, 10, true);
        QCOMPARE(kept.size(), std::size_t(reported.size()));
        for (qsizetype cycle = 0; cycle < reported.size(); ++cycle) {
            const cycle_record::CycleRecord& record = kept[kept.size() - 1 - cycle];
            const QJsonObject& object = reported[cycle];
            QCOMPARE(record.cycle, object["cycle"].toInt());
            QCOMPARE(record.bytesWritten, object["bytes_written"].toInteger());
            QCOMPARE(record.bytesRead, object["bytes_read"].toInteger());
            QCOMPARE(record.writeSeconds, object["write_seconds"].toDouble());
            QCOMPARE(record.error, object["error"].toString());
            QCOMPARE(qsizetype(record.writeProfile.size()),
                     object["write_profile"].toArray().size());
        }
        if (fails)
            QVERIFY(kept[0].error.startsWith("Could not create file: "));
    }

    // Programs writing to one history at once lose no cycle: each waits for the others'
    // writes.
    void historyFromProgramsAtOnce() {
        const StateHome state;
        constexpr int kPrograms = 3;
        constexpr int kCycles = 10;
        std::vector<QTemporaryDir> dirs(kPrograms);
        std::vector<Result> results(kPrograms);
        std::vector<std::thread> programs;
        for (int program = 0; program < kPrograms; ++program)
            programs.emplace_back([&, program] {
                results[program] = RunCli({"--history", "--size", "64K", "--buffer", "4",
                                           "--cycles", std::to_string(kCycles),
                                           QFile::encodeName(dirs[program].path()).toStdString()},
                                          dirs[program].path());
            });
        for (std::thread& program : programs)
            program.join();
        for (const Result& result : results)
            QVERIFY2(result.exited && result.status == 0, result.err.constData());
        history::HistoryStore store(state.Path());
        QCOMPARE(store.Count(), kPrograms * kCycles);
        QMap<QByteArray, int> byDirectory;
        store.ForEachOldest(std::nullopt, [&](const cycle_record::CycleRecord& record) {
            ++byDirectory[record.directory];
        });
        for (const QTemporaryDir& dir : dirs)
            QCOMPARE(byDirectory.value(QFile::encodeName(dir.path())), kCycles);
    }

    // Something at the history's path that is not a history of this program to write is left
    // alone, and no cycle runs whose result could not be kept.
    void historyThatIsNotOurs_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("problem"); // after the path
        QTest::newRow("a FIFO") << "fifo"
                                << QByteArray(" is a FIFO, not a history of this program");
        QTest::newRow("a link to a history of this program")
            << "link" << QByteArray(" is a link, not a history of this program");
        QTest::newRow("a history of a newer version")
            << "newer" << QByteArray(" is a history of a newer version of this program");
    }
    void historyThatIsNotOurs() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, problem);
        QTemporaryDir dir;
        const StateHome state;
        QVERIFY(QDir().mkpath(QFileInfo(state.Path()).path()));
        const QByteArray name = QFile::encodeName(state.Path());
        const QString elsewhere = state.dir.filePath("elsewhere.sqlite");
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else {
            const QString made = kind == "link" ? elsewhere : state.Path();
            history::HistoryStore(made).Append({});
            if (kind == "link")
                QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(), name.constData()), 0);
            else
                SetVersion(made, 99);
        }
        const auto files = [&] {
            return Fingerprint(state.Path()) + " " + Fingerprint(elsewhere);
        };
        const QByteArray before = files();
        const Result result =
            RunCli({"--history", "--size", "64K", QFile::encodeName(dir.path()).toStdString()},
                   dir.path());
        QVERIFY(result.exited);
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.err, "testdiskspeed-cli: Results cannot be kept: " + name + problem +
                                 ": it was not read and is left as it is.\n");
        QCOMPARE(Entries(dir.path()), QStringList());
        QCOMPARE(files(), before);
    }

    // Standard error holds only the program's own messages, none of Qt's: a history that
    // cannot be used, malformed or in a state folder the program may not write, is refused
    // in one line.
    void onlyItsOwnMessages_data() {
        QTest::addColumn<bool>("readOnly"); // or malformed
        QTest::newRow("a malformed history") << false;
        QTest::newRow("a history in a state folder the program may not write") << true;
    }
    void onlyItsOwnMessages() {
        QFETCH(bool, readOnly);
        if (readOnly && !CanConfineWrites())
            QSKIP("the kernel has no Landlock to keep the program from writing its state folder");
        QTemporaryDir dir;
        const QByteArray directory = QFile::encodeName(dir.path());
        const StateHome state;
        const Arguments arguments{"--history", "--size", "64K", directory.toStdString()};
        const Result made = RunCli(arguments, dir.path());
        QVERIFY2(made.exited && made.status == 0, made.err.constData());
        if (!readOnly) {
            // All but its header, and the first page's end.
            QFile history(state.Path());
            QVERIFY(history.open(QIODevice::ReadWrite) && history.size() > 300);
            QVERIFY(history.seek(200));
            QVERIFY(history.write(QByteArray(history.size() - 300, '\xa5')) > 0);
        }

        const Result result = RunCli(arguments, dir.path(), false, kFewMiB, {}, [&] {
            if (readOnly && !ConfineWritesTo(directory.constData()))
                ::_exit(126);
        });

        QVERIFY(result.exited);
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QByteArray());
        const QByteArray refused =
            "testdiskspeed-cli: Results cannot be kept: Could not use the history: " +
            QFile::encodeName(state.Path()) + ": ";
        QVERIFY2(result.err.startsWith(refused) && result.err.endsWith(".\n") &&
                     result.err.count('\n') == 1,
                 result.err.constData());
        QCOMPARE(Entries(dir.path()), QStringList());
    }

    // The JSON report says which phase an interrupt cut short. A cycle that a signal ended
    // still gives its object, which a script reads as any failed cycle's: the figures of the
    // phases it finished (none here: the write phase was under way, and what it had counted
    // is no measurement yet) and the error that says why it ended.
    void jsonInterrupt_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }
    void jsonInterrupt() {
        QFETCH(int, signal);
        QTemporaryDir dir;
        bool sent = false;
        const Result result =
            RunCli({"--json", "--buffer", "64", "--size", "1G",
                    QFile::encodeName(dir.path()).toStdString()},
                   dir.path(), false, rlim_t(1) << 30, [&](const QByteArray&, pid_t child) {
                       if (!sent && BytesWrittenBy(child) >= 4 * 1024 * 1024) {
                           sent = true;
                           Interrupt(child, {signal});
                       }
                   });
        QVERIFY(sent);
        QCOMPARE(Entries(dir.path()), QStringList());
        QVERIFY(result.out.endsWith('\n') && result.out.count('\n') == 1);
        const QJsonObject object = QJsonDocument::fromJson(result.out).object();
        QCOMPARE(object["cycle"].toInteger(), 1);
        if (signal == SIGTERM) {
            VerifyEndedBy(result, SIGTERM, "write");
            QCOMPARE(object["error"].toString(),
                     QString("Ended by SIGTERM during the write phase."));
            VerifyPhaseFields(object, false, false);
            return;
        }
        QVERIFY2(result.exited && result.status == 0, result.err.constData());
        QCOMPARE(object["write_cancelled"].toBool(), true);
        QCOMPARE(object["write_limited"].toBool(), false);
        QCOMPARE(object["read_cancelled"].toBool(), false);
        const qint64 written = object["bytes_written"].toInteger();
        QVERIFY(written >= 4 * 1024 * 1024 && written < qint64(1) << 30);
        QCOMPARE(object["bytes_read"].toInteger(), written);
    }

    // --probe on a drive that keeps less than it shows and on an honest one: the verdict as a
    // sentence and what it wrote, or one JSON object; the metrics carry the verdict; exit 1 for
    // a counterfeit; the probe's file gone, its space back.
    void probe_data() {
        QTest::addColumn<qint64>("kept"); // what the drive keeps of its 512 MiB; 0: all
        QTest::addColumn<bool>("json");
        QTest::newRow("counterfeit keeping 384 MiB") << qint64(384) << false;
        QTest::newRow("counterfeit keeping 384 MiB, JSON") << qint64(384) << true;
        QTest::newRow("honest") << qint64(0) << false;
        QTest::newRow("honest, JSON") << qint64(0) << true;
    }
    void probe() {
        QFETCH(qint64, kept);
        QFETCH(bool, json);
        if (const std::string missing = FaultyVolume::UnavailableReason(); !missing.empty())
            QSKIP(missing.c_str());
        const qint64 keptBytes = kept << 20;
        const FaultyVolume volume(qint64(512) << 20);
        if (kept > 0)
            volume.SwitchOn("wrap " + std::to_string(keptBytes));
        const QString directory = QFile::decodeName(volume.Directory().c_str());
        const qint64 freeBefore = QStorageInfo(directory).bytesAvailable();
        QTemporaryDir dir;
        const QString metrics = dir.path() + "/probe.prom";
        Arguments arguments{"--probe", "--metrics", QFile::encodeName(metrics).toStdString(),
                            volume.Directory()};
        if (json)
            arguments.insert(arguments.begin(), "--json");
        // The probe preallocates the volume's free space, which a file-size limit would cut:
        // the volume of its own bounds it.
        const Result result = RunCli(arguments, dir.path(), false, RLIM_INFINITY);

        QVERIFY2(result.exited && result.status == (kept > 0 ? 1 : 0), result.err.constData());
        QCOMPARE(result.err, QByteArray());
        const QRegularExpression counterfeit(
            "^The drive keeps only about ([0-9.]+) MiB of the 512 MiB it shows: a counterfeit\\.$");
        const QRegularExpression honest("^No sign of a counterfeit: [0-9]+ stamps across all "
                                        "[0-9.]+ MiB free came back as written\\.$");
        QString verdict;
        if (json) {
            QCOMPARE(result.out.count('\n'), 1);
            QJsonParseError error{};
            const QJsonObject object = QJsonDocument::fromJson(result.out, &error).object();
            QCOMPARE(error.error, QJsonParseError::NoError);
            verdict = object["message"].toString();
            QCOMPARE(object["verdict"].toString(), kept > 0 ? "counterfeit" : "no sign");
            const qint64 estimate = object["kept_bytes_estimate"].toInteger();
            if (kept > 0)
                QVERIFY2(std::abs(estimate - keptBytes) <= object["step_bytes"].toInteger(),
                         qPrintable(QString::number(estimate)));
            else
                QCOMPARE(estimate, qint64(0));
            QCOMPARE(object["drive_bytes"].toInteger(), qint64(512) << 20);
            QVERIFY(object["stamps_written"].toInteger() > 0);
            QCOMPARE(object["stamps_wrong"].toInteger() > 0, kept > 0);
            // It samples: far less written than the volume's free space.
            const qint64 written = object["bytes_written"].toInteger();
            QVERIFY2(written > 0 && written < object["free_bytes"].toInteger() / 4,
                     qPrintable(QString::number(written)));
            QVERIFY(object["seconds"].toDouble() > 0);
        } else {
            const QList<QByteArray> lines = result.out.split('\n');
            QCOMPARE(lines.size(), 3);
            QCOMPARE(lines[2], QByteArray());
            verdict = QString::fromUtf8(lines[0]);
            QVERIFY2(QRegularExpression("^The probe wrote [0-9.]+ MiB \\([0-9]+ bytes\\) in "
                                        "[0-9]+\\.[0-9] s\\.$")
                         .match(QString::fromUtf8(lines[1]))
                         .hasMatch(),
                     lines[1].constData());
        }
        if (kept > 0) {
            const QRegularExpressionMatch match = counterfeit.match(verdict);
            QVERIFY2(match.hasMatch(), qPrintable(verdict));
            QVERIFY2(std::abs(match.captured(1).toDouble() - double(kept)) <= 16,
                     qPrintable(verdict));
        } else {
            QVERIFY2(honest.match(verdict).hasMatch(), qPrintable(verdict));
        }
        QFile file(metrics);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(QRegularExpression("\ntestdiskspeed_probe_counterfeit\\{[^}]*\\} " +
                                    QString(kept > 0 ? "1" : "0") + "\n")
                     .match(QString::fromUtf8(text))
                     .hasMatch(),
                 text.constData());
        QVERIFY(text.contains("\ntestdiskspeed_probe_failed{"));
        QVERIFY(!Entries(directory).contains(QStringLiteral("Disk Speed Probe File")));
        ::sync();
        QCOMPARE(QStorageInfo(directory).bytesAvailable(), freeBefore);
    }

    // Where the probe cannot work it says why and points to the full test, exit 1.
    void probeRefused() {
        if (const std::string missing = Tmpfs::UnavailableReason(); !missing.empty())
            QSKIP(missing.c_str());
        const Tmpfs volume(qint64(64) << 20);
        QTemporaryDir dir;
        const Result result =
            RunCli({"--probe", "--json", volume.Directory()}, dir.path(), false, RLIM_INFINITY);
        QVERIFY(result.exited);
        QCOMPARE(result.status, 1);
        const QByteArray reason = "Cannot probe " + QByteArray(volume.Directory().c_str()) +
                                  ": its file system does not tell where a file lies on the "
                                  "drive; run the full test, which fills the volume and checks "
                                  "every byte.";
        QCOMPARE(result.err, "testdiskspeed-cli: " + reason + "\n");
        const QJsonObject object = QJsonDocument::fromJson(result.out).object();
        QCOMPARE(object["verdict"].toString(), QString("none"));
        QCOMPARE(object["error"].toString().toUtf8(), reason);
        QCOMPARE(Entries(QString::fromStdString(volume.Directory())), QStringList());
    }

    // A signal that ends a program ends a probe under way, a first SIGINT too: by that signal,
    // saying so, with the probe's file gone.
    void probeEndedBySignal_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }
    void probeEndedBySignal() {
        QFETCH(int, signal);
        if (const std::string missing = SlowVolume::UnavailableReason(); !missing.empty())
            QSKIP(missing.c_str());
        const SlowVolume volume;
        const QString directory = QFile::decodeName(volume.Directory().c_str());
        const qint64 freeBefore = QStorageInfo(directory).bytesAvailable();
        QTemporaryDir dir;
        bool sent = false;
        const Result result = RunCli({"--probe", volume.Directory()}, dir.path(), false,
                                     RLIM_INFINITY, [&](const QByteArray&, pid_t child) {
                                         // Once it writes, its file is made and the free space
                                         // taken.
                                         if (sent || BytesWrittenBy(child) == 0)
                                             return;
                                         sent = true;
                                         Interrupt(child, {signal});
                                     });
        QVERIFY(sent);
        QVERIFY(!result.exited);
        QCOMPARE(result.status, signal);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.err, "testdiskspeed-cli: Ended by " + SignalName(signal) + ".\n");
        QVERIFY(!Entries(directory).contains(QStringLiteral("Disk Speed Probe File")));
        // The program's own process ends once its write under way is done.
        QTRY_COMPARE_WITH_TIMEOUT((::sync(), QStorageInfo(directory).bytesAvailable()), freeBefore,
                                  60000);
    }
};

QTEST_APPLESS_MAIN(CliProgramTest)
#include "cli_program_test.moc"
