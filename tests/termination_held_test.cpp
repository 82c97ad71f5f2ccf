#include "support/faulty_system.h"
#include "support/recording_list.h"
#include "support/scripted_pump.h"
#include "test_cycle/cycle.h"

#include <QtTest>

#include <csignal>
#include <pthread.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

using namespace test_cycle;

namespace {

const char kFileName[] = "Disk Speed Test File";

} // namespace

// Terminations held back while a cycle makes its file by name and removes the name.
class TerminationHeldTest : public QObject {
    Q_OBJECT

private slots:
    // The moment between making the file and removing its name: a signal that would end the
    // process there must not leave an empty file that refuses every later cycle. Each signal
    // whose default action ends a process and that can be held; a few also to another thread.
    void terminationBetweenCreateAndRemoveLeavesNothing_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("otherThread");
        const std::pair<const char*, int> terminating[] = {
            {"SIGHUP", SIGHUP},           {"SIGINT", SIGINT},
            {"SIGQUIT", SIGQUIT},         {"SIGABRT", SIGABRT},
            {"SIGUSR1", SIGUSR1},         {"SIGUSR2", SIGUSR2},
            {"SIGPIPE", SIGPIPE},         {"SIGALRM", SIGALRM},
            {"SIGTERM", SIGTERM},         {"SIGSTKFLT", SIGSTKFLT},
            {"SIGXCPU", SIGXCPU},         {"SIGVTALRM", SIGVTALRM},
            {"SIGPROF", SIGPROF},         {"SIGIO", SIGIO},
            {"SIGPWR", SIGPWR},           {"SIGRTMIN", SIGRTMIN},
            {"SIGRTMIN+1", SIGRTMIN + 1}, {"SIGRTMAX", SIGRTMAX}};
        for (const auto& [name, signal] : terminating)
            QTest::addRow("%s to the process", name) << signal << false;
        for (const auto& [name, signal] : terminating)
            if (signal == SIGTERM || signal == SIGQUIT || signal == SIGUSR1 || signal == SIGRTMAX)
                QTest::addRow("%s to a thread other than the cycle's", name) << signal << true;
    }
    void terminationBetweenCreateAndRemoveLeavesNothing() {
        QFETCH(int, signal);
        QFETCH(bool, otherThread);
        QTemporaryDir dir;
        const std::string path = dir.filePath(kFileName).toStdString();
        const pid_t child = ::fork();
        if (child == 0) {
            RecordingList list;
            ScriptedPump pump;
            FaultySystem system;
            system.capacity = 1 << 20;
            system.namelessError = EOPNOTSUPP;
            // As a program starts, without the test framework's handlers or mask.
            std::signal(signal, SIG_DFL);
            sigset_t only;
            sigemptyset(&only);
            sigaddset(&only, signal);
            ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
            // A signal that dumps core leaves no core file, whatever the machine's core pattern.
            ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
            // A thread that blocks nothing, as Qt's own do; the kernel may hand it the signal.
            std::thread other([] {
                for (;;)
                    ::pause();
            });
            system.afterCreate = [&] {
                if (otherThread)
                    ::pthread_kill(other.native_handle(), signal);
                else
                    ::kill(::getpid(), signal);
                // Time for the signal to take its effect there, were it not held.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            };
            DiskTest test(list, pump, system);
            try {
                test.RunDiskTest(path);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY(!QFileInfo::exists(QString::fromStdString(path)));
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == signal,
                 qPrintable(QString("the child's status: %1").arg(status, 0, 16)));
    }
};

QTEST_GUILESS_MAIN(TerminationHeldTest)
#include "termination_held_test.moc"
