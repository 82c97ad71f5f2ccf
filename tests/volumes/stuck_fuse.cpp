#include "stuck_fuse.h"

#include "loop_ext4.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

const std::chrono::seconds kStartTimeout(10);

bool Exists(const std::string& path) {
    struct stat entry {};
    return ::stat(path.c_str(), &entry) == 0;
}

bool HasContent(const std::string& path) {
    struct stat entry {};
    return ::stat(path.c_str(), &entry) == 0 && entry.st_size > 0;
}

// Whether every thread of the process has come to a stop: a signal to stop is only acted on
// as each thread next leaves the kernel, and until then a thread may still answer.
bool AllStopped(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(tasks.c_str()), ::closedir);
    if (!directory)
        return false;
    while (const dirent* entry = ::readdir(directory.get())) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        // "pid (name) state ...": the name may hold anything but ends at the last ')'.
        const std::size_t end = line.rfind(')');
        if (end == std::string::npos || end + 2 >= line.size() || line[end + 2] != 'T')
            return false;
    }
    return true;
}

} // namespace

std::string StuckFuse::UnavailableReason() {
    const std::string missing = MissingForVolumes({"nbdkit", "nbdfuse", "bash"}, {"/dev/fuse"});
    return missing.empty() ? missing : "a stopped FUSE server " + missing;
}

StuckFuse::StuckFuse() {
    const std::string directory = MakeTemporaryDirectory(teardown_, "stuck-fuse");
    const std::string socket = directory + "/nbd.sock";
    const std::string serverLog = directory + "/nbdkit.log";
    teardown_.Add(Teardown::Kind::RemoveFile, serverLog,
                  [serverLog] { ::unlink(serverLog.c_str()); });
    teardown_.Add(Teardown::Kind::RemoveFile, socket, [socket] { ::unlink(socket.c_str()); });
    server_ = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{"nbdkit", "--foreground", "--unix", socket, "memory", "1M"},
        serverLog);
    BackgroundProgram& nbdkit = *server_;
    teardown_.Add(Teardown::Kind::Kill, std::to_string(nbdkit.Pid()), [&nbdkit] { nbdkit.Stop(); });
    if (!WaitFor([&] { return Exists(socket); }, [&] { return nbdkit.Running(); }, kStartTimeout))
        throw std::runtime_error("nbdkit did not start: " + nbdkit.FirstLogLine());

    mountPoint_ = directory + "/fuse";
    const std::string disk = mountPoint_ + "/disk";
    const std::string fusePid = directory + "/nbdfuse.pid";
    const std::string fuseLog = directory + "/nbdfuse.log";
    if (::mkdir(mountPoint_.c_str(), 0700) != 0)
        throw std::runtime_error("cannot make " + mountPoint_);
    const std::string point = mountPoint_;
    teardown_.Add(Teardown::Kind::RemoveDirectory, point, [point] { ::rmdir(point.c_str()); });
    teardown_.Add(Teardown::Kind::RemoveFile, fuseLog, [fuseLog] { ::unlink(fuseLog.c_str()); });
    teardown_.Add(Teardown::Kind::RemoveFile, fusePid, [fusePid] { ::unlink(fusePid.c_str()); });
    fuse_ = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{"nbdfuse", "--pidfile", fusePid, disk, "--unix", socket}, fuseLog);
    BackgroundProgram& fuse = *fuse_;
    teardown_.Add(Teardown::Kind::Unmount, point, [point, &fuse] {
        Unmount(point);
        if (!fuse.WaitForExit(std::chrono::seconds(5)))
            fuse.Stop();
    });
    // Undone first: nothing above can be unmounted or stopped while the servers are held.
    for (BackgroundProgram* program : {&nbdkit, &fuse})
        teardown_.Add(Teardown::Kind::Resume, std::to_string(program->Pid()),
                      [program] { ::kill(program->Pid(), SIGCONT); });
    if (!WaitFor([&] { return HasContent(fusePid) && Exists(disk); },
                 [&] { return fuse.Running(); }, kStartTimeout))
        throw std::runtime_error("nbdfuse did not start: " + fuse.FirstLogLine());
}

void StuckFuse::Stop() {
    for (BackgroundProgram* program : {fuse_.get(), server_.get()}) {
        ::kill(program->Pid(), SIGSTOP);
        if (!WaitFor([program] { return AllStopped(program->Pid()); }, [] { return true; },
                     kStartTimeout))
            throw std::runtime_error("a server did not stop");
    }
}

void StuckFuse::Resume() {
    ::kill(server_->Pid(), SIGCONT);
    ::kill(fuse_->Pid(), SIGCONT);
}
