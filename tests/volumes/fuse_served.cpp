/*
 * Chains two background programs: nbdkit serves a device on a Unix socket, and nbdfuse connects to
 * that socket and shows the device as a regular file. Each is waited for before anything depends
 * on it, and a program that exits early ends the wait with its first log line as the reason.
 * Teardown steps run in reverse, so the FUSE mount goes before the server behind it. The steps
 * refer to the program objects the caller owns, which must therefore still exist when the teardown
 * runs.
 */
#include "fuse_served.h"

#include "loop_ext4.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace {

const std::chrono::seconds kStartTimeout(10);

bool Exists(const std::string& path) {
    struct stat entry {};
    return ::stat(path.c_str(), &entry) == 0;
}

// Existence is not enough for a pid file, which can be there, still empty, before its text is
// written.
bool HasContent(const std::string& path) {
    struct stat entry {};
    return ::stat(path.c_str(), &entry) == 0 && entry.st_size > 0;
}

} // namespace

std::string ServeThroughFuse(Teardown& teardown, const std::string& directory,
                             const std::vector<std::string>& server,
                             std::unique_ptr<BackgroundProgram>& nbdkit,
                             std::unique_ptr<BackgroundProgram>& nbdfuse) {
    const std::string socket = directory + "/nbd.sock";
    const std::string serverLog = directory + "/nbdkit.log";
    teardown.Add(Teardown::Kind::RemoveFile, serverLog,
                 [serverLog] { ::unlink(serverLog.c_str()); });
    // Registered before the server starts, so it runs after the server has been stopped, and also
    // when the start fails halfway.
    teardown.Add(Teardown::Kind::RemoveFile, socket, [socket] { ::unlink(socket.c_str()); });
    std::vector<std::string> arguments{"nbdkit", "--foreground", "--unix", socket};
    arguments.insert(arguments.end(), server.begin(), server.end());
    nbdkit = std::make_unique<BackgroundProgram>(arguments, serverLog);
    // Refers to the object itself, not to the caller's pointer, so the teardown step stays valid
    // as long as that object lives.
    BackgroundProgram& served = *nbdkit;
    teardown.Add(Teardown::Kind::Kill, std::to_string(served.Pid()), [&served] { served.Stop(); });
    // The socket's appearance is the sign that nbdkit is up; nbdfuse, started earlier, would find
    // nothing to connect to.
    if (!WaitFor([&] { return Exists(socket); }, [&] { return served.Running(); }, kStartTimeout))
        throw std::runtime_error("nbdkit did not start: " + served.FirstLogLine());

    const std::string fuseDirectory = directory + "/fuse";
    const std::string disk = fuseDirectory + "/disk";
    const std::string fusePid = directory + "/nbdfuse.pid";
    const std::string fuseLog = directory + "/nbdfuse.log";
    if (::mkdir(fuseDirectory.c_str(), 0700) != 0)
        throw std::runtime_error("cannot make " + fuseDirectory);
    // Added before the unmount step and so run after it, since rmdir fails on a directory that is
    // still a mount point.
    teardown.Add(Teardown::Kind::RemoveDirectory, fuseDirectory,
                 [fuseDirectory] { ::rmdir(fuseDirectory.c_str()); });
    teardown.Add(Teardown::Kind::RemoveFile, fuseLog, [fuseLog] { ::unlink(fuseLog.c_str()); });
    teardown.Add(Teardown::Kind::RemoveFile, fusePid, [fusePid] { ::unlink(fusePid.c_str()); });
    nbdfuse = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{"nbdfuse", "--pidfile", fusePid, disk, "--unix", socket}, fuseLog);
    BackgroundProgram& fuse = *nbdfuse;
    // nbdfuse ends of itself once its mount is gone; it is stopped only if it does not.
    teardown.Add(Teardown::Kind::Unmount, fuseDirectory, [fuseDirectory, &fuse] {
        Unmount(fuseDirectory);
        if (!fuse.WaitForExit(std::chrono::seconds(5)))
            fuse.Stop();
    });
    // nbdfuse writes its pid file once it serves the file.
    if (!WaitFor([&] { return HasContent(fusePid) && Exists(disk); },
                 [&] { return fuse.Running(); }, kStartTimeout))
        throw std::runtime_error("nbdfuse did not start: " + fuse.FirstLogLine());

    // The caller gets the mount's directory, not the file in it, and appends "/disk" itself.
    return fuseDirectory;
}
