#include "stuck_fuse.h"

#include "fuse_served.h"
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
    mountPoint_ = ServeThroughFuse(teardown_, directory, {"memory", "1M"}, server_, fuse_);
    // Undone first: nothing above can be unmounted or stopped while the servers are held.
    for (BackgroundProgram* program : {server_.get(), fuse_.get()})
        teardown_.Add(Teardown::Kind::Resume, std::to_string(program->Pid()),
                      [program] { ::kill(program->Pid(), SIGCONT); });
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
