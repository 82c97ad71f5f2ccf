#include "app/window_program.h"
#include "main_window/main_window.h"
#include "support/process_state.h"
#include "volumes/child_process.h"

#include <QtTest>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace {

// This program's argument by which it runs as the window program, making the file that
// follows once its window is up.
constexpr char kWindowProgram[] = "--window-program";

// For a loaded machine: what should take a moment fails only after this.
constexpr std::chrono::milliseconds kMargin(60000);
// What should come at once (the front's end after a signal) fails after this.
constexpr std::chrono::milliseconds kSoon(20000);

// The window program here tests no volume and writes next to nothing; the limit leaves room
// for a core that a fault would make it dump.
constexpr rlim_t kFileSizeLimit = rlim_t(256) << 20;

int RunShownWindowProgram(char* self, const char* marker) {
    int argc = 1;
    char* argv[] = {self, nullptr};
    const std::string shown = marker;
    return app::RunWindowProgram(argc, argv, [shown](main_window::TTestDiskForm&) {
        ::close(::open(shown.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    });
}

// The window program started as a user's desktop starts it, in a child process, with its own
// state and runtime folders, its standard error on a pipe that the test reads. Both of its
// processes are ended, and waited for, when the object goes: the program's own comes to this
// process once the front has ended.
class WindowProgram {
public:
    struct Start {
        QList<int> closed;                  // standard streams it starts with closed
        bool runtimeForEveryone = false;    // its runtime folder writable by all, which Qt warns of
        bool cores = false;                 // a core it dumps is written in its working directory
        std::string platform = "offscreen"; // Qt's platform plugin
    };

    explicit WindowProgram(const Start& start) {
        if (!dir_.isValid())
            return;
        const QByteArray runtime = QFile::encodeName(dir_.filePath("runtime"));
        if (::mkdir(runtime.constData(), 0700) != 0 ||
            (start.runtimeForEveryone && ::chmod(runtime.constData(), 0777) != 0))
            return;
        const QByteArray marker = QFile::encodeName(dir_.filePath("shown"));
        marker_ = dir_.filePath("shown");
        std::vector<std::string> variables{"QT_QPA_PLATFORM=" + start.platform,
                                           "XDG_STATE_HOME=" + dir_.filePath("state").toStdString(),
                                           "XDG_CONFIG_HOME=" +
                                               dir_.filePath("config").toStdString(),
                                           "XDG_RUNTIME_DIR=" + runtime.toStdString()};
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string entry = *variable;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "QT_QPA_PLATFORM" && name != "XDG_STATE_HOME" &&
                name != "XDG_CONFIG_HOME" && name != "XDG_RUNTIME_DIR" && name != "DISPLAY" &&
                name != "WAYLAND_DISPLAY")
                variables.push_back(entry);
        }
        std::vector<char*> environment;
        for (std::string& variable : variables)
            environment.push_back(variable.data());
        environment.push_back(nullptr);
        const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
        char* argv[] = {const_cast<char*>(self.constData()), const_cast<char*>(kWindowProgram),
                        const_cast<char*>(marker.constData()), nullptr};
        const QByteArray working = QFile::encodeName(dir_.path());
        int errEnds[2];
        if (::pipe2(errEnds, O_CLOEXEC) != 0)
            return;

        front_ = ::fork();
        if (front_ == 0) {
            const rlimit size{kFileSizeLimit, kFileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &size);
            rlimit core{};
            ::getrlimit(RLIMIT_CORE, &core);
            core.rlim_cur = start.cores ? core.rlim_max : 0;
            ::setrlimit(RLIMIT_CORE, &core);
            if (::chdir(working.constData()) != 0)
                ::_exit(127);
            ::dup2(errEnds[1], STDERR_FILENO);
            for (const int stream : start.closed)
                ::close(stream);
            ::execve(argv[0], argv, environment.data());
            ::_exit(127);
        }
        ::close(errEnds[1]);
        err_ = errEnds[0];
        ::fcntl(err_, F_SETFL, O_NONBLOCK);
    }
    WindowProgram(const WindowProgram&) = delete;
    WindowProgram& operator=(const WindowProgram&) = delete;
    ~WindowProgram() {
        if (front_ > 0) {
            // While the front runs, the program's process is its child: its number is its own.
            if (program_ > 0 && !EndingOf(front_))
                ::kill(program_, SIGKILL);
            ::kill(front_, SIGKILL);
            ::waitpid(front_, nullptr, 0);
        }
        // Since the front ended, the program's process is this one's to end and wait for.
        siginfo_t info{};
        if (program_ > 0 &&
            ::waitid(P_PID, static_cast<id_t>(program_), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
            ::kill(program_, SIGKILL);
            ::waitpid(program_, nullptr, 0);
        }
        if (err_ >= 0)
            ::close(err_);
    }

    pid_t Front() const { return front_; }
    pid_t Program() const { return program_; }

    // Waits until the window is up; false when the front ended first or it never came.
    bool WaitUntilShown() {
        if (front_ <= 0 || !WaitFor([&] { return QFile::exists(marker_); },
                                    [&] { return !EndingOf(front_); }, kMargin))
            return false;
        program_ = ProgramOf(front_);
        return program_ != front_;
    }

    // How the front ended, once it has; none when it still runs after the time given.
    std::optional<Ending> WaitForFront(std::chrono::milliseconds time = kSoon) {
        std::optional<Ending> ending;
        WaitFor([&] { return (ending = EndingOf(front_)).has_value(); }, [] { return true; }, time);
        return ending;
    }

    // What came on standard error so far; with untilEnd, until every process of the program has
    // let go of it.
    QByteArray Err(bool untilEnd = false) {
        const auto end = std::chrono::steady_clock::now() + kMargin;
        while (err_ >= 0) {
            char chunk[4096];
            const ssize_t got = ::read(err_, chunk, sizeof chunk);
            if (got > 0) {
                err_text_.append(chunk, got);
                continue;
            }
            if (got == 0) {
                ::close(err_);
                err_ = -1;
                break;
            }
            if (errno == EINTR)
                continue;
            if (!untilEnd || std::chrono::steady_clock::now() >= end)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return err_text_;
    }

private:
    const OrphansComeHere orphans_;
    QTemporaryDir dir_;
    QString marker_;
    pid_t front_ = -1;
    pid_t program_ = -1;
    int err_ = -1;
    QByteArray err_text_;
};

QByteArray Described(const std::optional<Ending>& ending) {
    if (!ending)
        return "still running";
    if (ending->signal == 0)
        return "exited with " + QByteArray::number(ending->status);
    return "ended by signal " + QByteArray::number(ending->signal) +
           (ending->core ? ", core dumped" : "");
}

} // namespace

// The window program as a process among others: how it ends whatever its own process is
// doing, on what standard streams it starts, and that standard error holds nothing of Qt's.
class WindowProgramTest : public QObject {
    Q_OBJECT

private slots:
    // A signal that ends the program ends the process that was started at once, by that signal
    // and without a core: the signal is passed on, and a program's process that is stopped is
    // left so, to end by the signal once it goes on, as it does when it runs (by SIGQUIT too,
    // without a core). Whatever ends the program's process, the front ends by it.
    void signalEndsTheFrontAtOnce_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("stopped");   // the program's process, when the signal comes
        QTest::addColumn<bool>("toProgram"); // or to the front
        QTest::newRow("SIGTERM, the program stopped") << SIGTERM << true << false;
        QTest::newRow("SIGINT, the program stopped") << SIGINT << true << false;
        QTest::newRow("SIGHUP, the program stopped") << SIGHUP << true << false;
        QTest::newRow("SIGQUIT, the program stopped") << SIGQUIT << true << false;
        QTest::newRow("SIGQUIT") << SIGQUIT << false << false;
        QTest::newRow("the program killed by SIGKILL") << SIGKILL << false << true;
    }
    void signalEndsTheFrontAtOnce() {
        QFETCH(int, signal);
        QFETCH(bool, stopped);
        QFETCH(bool, toProgram);
        const bool cores = signal == SIGQUIT;
        if (const std::string why = WhyCoresCannotBeSeen(); cores && !why.empty())
            QSKIP(("a core would not be seen: " + why).c_str());
        WindowProgram window({{}, false, cores, "offscreen"});
        QVERIFY2(window.WaitUntilShown(), window.Err().constData());
        const pid_t program = window.Program();
        if (stopped) {
            QCOMPARE(::kill(program, SIGSTOP), 0);
            QVERIFY(WaitFor([&] { return StateOf(program) == 'T'; }, [] { return true; }, kMargin));
        }

        QCOMPARE(::kill(toProgram ? program : window.Front(), signal), 0);
        const std::optional<Ending> front = window.WaitForFront();
        QVERIFY2(front && front->signal == signal && !front->core,
                 ("the process that was started: " + Described(front)).constData());
        if (toProgram)
            return;
        if (stopped) {
            QCOMPARE(StateOf(program), 'T');
            QCOMPARE(::kill(program, SIGCONT), 0);
        }
        std::optional<Ending> own;
        WaitFor([&] { return (own = EndingOf(program)).has_value(); }, [] { return true; },
                kMargin);
        QVERIFY2(own && own->signal == signal && !own->core,
                 ("the program's own process: " + Described(own)).constData());
    }

    // Started with standard streams closed, both processes have /dev/null on each, where the
    // pipe between them or any file they open would otherwise land, and the program runs and
    // ends as ever.
    void closedStandardStreams_data() {
        QTest::addColumn<QList<int>>("closed");
        QTest::newRow("standard output and error") << QList<int>{1, 2};
        QTest::newRow("all three") << QList<int>{0, 1, 2};
        QTest::newRow("standard input") << QList<int>{0};
        QTest::newRow("standard error") << QList<int>{2};
    }
    void closedStandardStreams() {
        QFETCH(QList<int>, closed);
        WindowProgram window({closed, false, false, "offscreen"});
        QVERIFY2(window.WaitUntilShown(), window.Err().constData());
        for (const int stream : closed) {
            QCOMPARE(DescriptorTarget(window.Front(), stream), QString("/dev/null"));
            QCOMPARE(DescriptorTarget(window.Program(), stream), QString("/dev/null"));
        }
        QCOMPARE(::kill(window.Front(), SIGTERM), 0);
        const std::optional<Ending> front = window.WaitForFront();
        QVERIFY2(front && front->signal == SIGTERM, Described(front).constData());
    }

    // Standard error holds only the program's own messages: none of Qt's, such as its warning
    // about a runtime folder that others can write.
    void noMessageOfQts() {
        WindowProgram window({{}, true, false, "offscreen"});
        QVERIFY2(window.WaitUntilShown(), window.Err().constData());
        QCOMPARE(::kill(window.Front(), SIGTERM), 0);
        QVERIFY(window.WaitForFront());
        QCOMPARE(window.Err(true), QByteArray());
    }

    // Where Qt cannot start the program (no display to be reached), the program ends with
    // Qt's fatal message after its name, and the warnings before it, which say why.
    void whyItCannotStart() {
        WindowProgram window({{}, false, false, "xcb"});
        const std::optional<Ending> front = window.WaitForFront(kMargin);
        QVERIFY2(front && front->signal == SIGABRT && !front->core, Described(front).constData());
        const QByteArray err = window.Err(true);
        const qsizetype fatal = err.indexOf("\ntestdiskspeed: ");
        QVERIFY2(fatal > 0 && err.left(fatal).contains("could not connect to display"),
                 err.constData());
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], kWindowProgram) == 0)
        return RunShownWindowProgram(argv[0], argv[2]);
    QCoreApplication application(argc, argv);
    WindowProgramTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "window_program_test.moc"
