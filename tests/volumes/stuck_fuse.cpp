/*
 * Mounts a FUSE file system, freezes the processes that serve it with SIGSTOP and wakes them with
 * SIGCONT. The constructor adds an undo step to teardown_ as each piece comes up, so a throw half
 * way still undoes the earlier ones. Stopping, resuming and the last teardown steps all take their
 * processes from Programs(). Apart from that, /proc tells whether threads have really stopped and
 * whether a child is blocked on a FUSE request.
 */
#include "stuck_fuse.h"

#include "fuse_served.h"
#include "loop_ext4.h"
#include "tmpfs.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

const std::chrono::seconds kStartTimeout(10);

// Whether every thread of the process has come to a stop: a signal to stop is only acted on
// as each thread next leaves the kernel, and until then a thread may still answer.
bool AllStopped(pid_t pid) {
    // Reads one stat file per thread. A process that has gone has no task directory and counts as
    // not stopped.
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
        // In "41 (bindfs) T 1" the last ')' is at index 10, so the state is at 12. A thread that
        // ended after it was listed gives an empty line and makes the answer false.
        if (end == std::string::npos || end + 2 >= line.size() || line[end + 2] != 'T')
            return false;
    }
    return true;
}

} // namespace

std::string StuckFuse::UnavailableReason(Kind kind) {
    const std::string missing =
        kind == Kind::Device ? MissingForVolumes({"nbdkit", "nbdfuse", "bash"}, {"/dev/fuse"})
                             : MissingForVolumes({"bindfs", "fusermount3"}, {"/dev/fuse"});
    return missing.empty() ? missing : "a stopped FUSE server " + missing;
}

StuckFuse::StuckFuse(Kind kind, std::int64_t size) {
    const std::string directory = MakeTemporaryDirectory(teardown_, "stuck-fuse");
    if (kind == Kind::Device) {
        // Fills both server_ and fuse_; the other branch leaves server_ null, which Programs()
        // relies on to tell the two kinds apart.
        mountPoint_ = ServeThroughFuse(teardown_, directory, {"memory", "1M"}, server_, fuse_);
    } else {
        backing_ = directory + "/backing";
        mountPoint_ = directory + "/mount";
        for (const std::string& made : {backing_, mountPoint_}) {
            if (::mkdir(made.c_str(), 0700) != 0)
                throw std::runtime_error("cannot make " + made);
            // The path is captured by copy because the step runs long after the loop variable is
            // gone.
            teardown_.Add(Teardown::Kind::RemoveDirectory, made, [made] { ::rmdir(made.c_str()); });
        }
        MountTmpfs(teardown_, backing_, size);
        const std::string log = directory + "/bindfs.log";
        teardown_.Add(Teardown::Kind::RemoveFile, log, [log] { ::unlink(log.c_str()); });
        // In the foreground, so that the program is the server itself.
        fuse_ = std::make_unique<BackgroundProgram>(
            std::vector<std::string>{"bindfs", "-f", backing_, mountPoint_}, log);
        BackgroundProgram& fuse = *fuse_;
        // Unmounting comes first since it lets bindfs end by itself; Stop() is for one still there
        // after five seconds. Using this and fuse here is sound because teardown_ is destroyed
        // before the members they lead to.
        teardown_.Add(Teardown::Kind::Unmount, mountPoint_, [this, &fuse] {
            Unmount(mountPoint_);
            if (!fuse.WaitForExit(std::chrono::seconds(5)))
                fuse.Stop();
        });
        struct stat below {};
        ::stat(directory.c_str(), &below);
        // Until bindfs has mounted, mountPoint_ is a plain directory on the same device as its
        // parent; a different device number shows that the mount is in place.
        const auto mounted = [&] {
            struct stat root {};
            return ::stat(mountPoint_.c_str(), &root) == 0 && root.st_dev != below.st_dev;
        };
        if (!WaitFor(
                mounted, [&] { return fuse.Running(); }, kStartTimeout))
            throw std::runtime_error("bindfs did not start: " + fuse.FirstLogLine());
    }
    // Undone first: nothing above can be unmounted or stopped while the servers are held.
    for (BackgroundProgram* program : Programs())
        teardown_.Add(Teardown::Kind::Resume, std::to_string(program->Pid()),
                      [program] { ::kill(program->Pid(), SIGCONT); });
}

// Asks the tmpfs itself and not the FUSE mount, so it answers while the server is stopped. With
// 2048 blocks of 4096 bytes and 2040 free, it gives 8 * 4096 = 32768.
std::int64_t StuckFuse::BackingUsed() const {
    struct statvfs volume {};
    if (::statvfs(backing_.c_str(), &volume) != 0)
        return -1;
    return static_cast<std::int64_t>((volume.f_blocks - volume.f_bfree) * volume.f_frsize);
}

std::vector<BackgroundProgram*> StuckFuse::Programs() const {
    std::vector<BackgroundProgram*> programs{fuse_.get()};
    if (server_)
        programs.push_back(server_.get());
    return programs;
}

// Each program has to be seen stopped before the next gets its signal, as kill returns before the
// threads have halted. After a throw, whatever was already stopped stays so until Resume() or the
// teardown.
void StuckFuse::Stop() {
    for (BackgroundProgram* program : Programs()) {
        ::kill(program->Pid(), SIGSTOP);
        if (!WaitFor([program] { return AllStopped(program->Pid()); }, [] { return true; },
                     kStartTimeout))
            throw std::runtime_error("a server did not stop");
    }
}

void StuckFuse::Resume() {
    for (BackgroundProgram* program : Programs())
        ::kill(program->Pid(), SIGCONT);
}

// Looks at the children listed for the main thread of process, not at their own descendants. The
// result is a snapshot: a child that ends meanwhile is passed over, so a caller expecting a wait
// has to ask again.
bool ChildWaitsForFuse(pid_t process) {
    const std::string self = std::to_string(process);
    std::ifstream children("/proc/" + self + "/task/" + self + "/children");
    for (std::string child; children >> child;) {
        const std::string tasks = "/proc/" + child + "/task";
        const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(tasks.c_str()), ::closedir);
        if (!directory)
            continue;
        while (const dirent* entry = ::readdir(directory.get())) {
            // wchan names the kernel function a thread sleeps in; request_wait_answer is where
            // FUSE waits for its server's reply.
            std::ifstream wchan(tasks + "/" + entry->d_name + "/wchan");
            std::string waits;
            if (entry->d_name[0] != '.' && std::getline(wchan, waits) &&
                waits.find("request_wait_answer") != std::string::npos)
                return true;
        }
    }
    return false;
}
