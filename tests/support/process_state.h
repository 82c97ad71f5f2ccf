#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <csignal>
#include <cstring>
#include <optional>
#include <string>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// What a test sees from outside of a program that runs as a child process: a front process
// that stays for whoever waits on it, and the program's own process below it.

// The process that runs the program: the one started stays in front of it. Itself when it
// has no child (yet).
inline pid_t ProgramOf(pid_t front) {
    QFile children(QString("/proc/%1/task/%1/children").arg(front));
    if (!children.open(QIODevice::ReadOnly))
        return front;
    const QByteArray first = children.readAll().trimmed().split(' ').front();
    return first.isEmpty() ? front : static_cast<pid_t>(first.toInt());
}

// Whether a signal sent to the process is still waiting to be taken.
inline bool SignalPending(pid_t process, int signal) {
    QFile status(QString("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("ShdPnd:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// The state of the process's first thread as the kernel shows it ('T' stopped, 'Z' ended but
// not yet waited for), 0 when it is gone.
inline char StateOf(pid_t process) {
    QFile stat(QString("/proc/%1/stat").arg(process));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end >= 0 && end + 2 < line.size() ? line[end + 2] : 0;
}

// Whether a thread of the process has not ended: its first may have ended long before the
// last, and one whose parent is gone may stay a zombie until the machine's first process
// takes it.
inline bool Alive(pid_t process) {
    const QString tasks = QString("/proc/%1/task").arg(process);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + "/" + task + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype end = line.lastIndexOf(')');
        if (end >= 0 && end + 2 < line.size() && line[end + 2] != 'Z' && line[end + 2] != 'X')
            return true;
    }
    return false;
}

// What the process's descriptor is open on, as the kernel names it ("/dev/null",
// "pipe:[1234]"); empty when it is closed.
inline QString DescriptorTarget(pid_t process, int descriptor) {
    return QFile::symLinkTarget(QString("/proc/%1/fd/%2").arg(process).arg(descriptor));
}

// How a child of this process ended, without waiting for it for good: its status is there to
// be had again. None while it runs.
struct Ending {
    int signal = 0; // 0: it exited
    int status = 0; // its exit status
    bool core = false;
};
inline std::optional<Ending> EndingOf(pid_t child, bool reap = false) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(child), &info,
                 WEXITED | WNOHANG | (reap ? 0 : WNOWAIT)) != 0 ||
        info.si_pid != child)
        return std::nullopt;
    if (info.si_code == CLD_EXITED)
        return Ending{0, info.si_status, false};
    return Ending{info.si_status, 0, info.si_code == CLD_DUMPED};
}

// While it lives, the programs that a child front process leaves behind when it ends become
// children of this process, to be waited for: how each ended can be seen.
struct OrphansComeHere {
    OrphansComeHere() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    OrphansComeHere(const OrphansComeHere&) = delete;
    OrphansComeHere& operator=(const OrphansComeHere&) = delete;
    ~OrphansComeHere() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
};

// Where the kernel puts a core that a process dumps: a file of that name in its working
// directory, or elsewhere (another folder, a program that takes it). Only the first can be
// looked for, and then a program a test starts may dump one as a user's would: a file-size
// limit above its size and a core limit. Empty when cores go elsewhere or cannot be had.
inline std::string WhyCoresCannotBeSeen() {
    QFile pattern("/proc/sys/kernel/core_pattern");
    if (!pattern.open(QIODevice::ReadOnly))
        return "the kernel's core pattern cannot be read";
    const QByteArray text = pattern.readAll().trimmed();
    if (text.isEmpty() || text.startsWith('|') || text.contains('/'))
        return "cores go to " + text.toStdString() + ", not to the working directory";
    rlimit core{};
    if (::getrlimit(RLIMIT_CORE, &core) != 0 || core.rlim_max < (rlim_t(256) << 20))
        return "the hard limit on cores is below 256 MiB";
    return {};
}
