#include "served_volume.h"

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

bool HasContent(const std::string& path) {
    struct stat entry {};
    return ::stat(path.c_str(), &entry) == 0 && entry.st_size > 0;
}

} // namespace

std::string ServedVolume::UnavailableReason() {
    const std::string missing = MissingForVolumes(
        {"nbdkit", "nbdfuse", "losetup", "mkfs.ext4", "bash"}, {"/dev/fuse", "/dev/loop-control"});
    return missing.empty() ? missing : "a served volume " + missing;
}

ServedVolume::ServedVolume(const std::vector<std::string>& server) {
    const std::string directory = MakeTemporaryDirectory(teardown_, "served-volume");

    const std::string socket = directory + "/nbd.sock";
    const std::string serverLog = directory + "/nbdkit.log";
    teardown_.Add(Teardown::Kind::RemoveFile, serverLog,
                  [serverLog] { ::unlink(serverLog.c_str()); });
    teardown_.Add(Teardown::Kind::RemoveFile, socket, [socket] { ::unlink(socket.c_str()); });
    std::vector<std::string> arguments{"nbdkit", "--foreground", "--unix", socket};
    arguments.insert(arguments.end(), server.begin(), server.end());
    server_ = std::make_unique<BackgroundProgram>(arguments, serverLog);
    BackgroundProgram& nbdkit = *server_;
    teardown_.Add(Teardown::Kind::Kill, std::to_string(nbdkit.Pid()), [&nbdkit] { nbdkit.Stop(); });
    if (!WaitFor([&] { return Exists(socket); }, [&] { return nbdkit.Running(); }, kStartTimeout))
        throw std::runtime_error("nbdkit did not start: " + nbdkit.FirstLogLine());

    const std::string fuseDirectory = directory + "/fuse";
    const std::string disk = fuseDirectory + "/disk";
    const std::string fusePid = directory + "/nbdfuse.pid";
    const std::string fuseLog = directory + "/nbdfuse.log";
    if (::mkdir(fuseDirectory.c_str(), 0700) != 0)
        throw std::runtime_error("cannot make " + fuseDirectory);
    teardown_.Add(Teardown::Kind::RemoveDirectory, fuseDirectory,
                  [fuseDirectory] { ::rmdir(fuseDirectory.c_str()); });
    teardown_.Add(Teardown::Kind::RemoveFile, fuseLog, [fuseLog] { ::unlink(fuseLog.c_str()); });
    teardown_.Add(Teardown::Kind::RemoveFile, fusePid, [fusePid] { ::unlink(fusePid.c_str()); });
    fuse_ = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{"nbdfuse", "--pidfile", fusePid, disk, "--unix", socket}, fuseLog);
    BackgroundProgram& fuse = *fuse_;
    // nbdfuse ends of itself once its mount is gone; it is stopped only if it does not.
    teardown_.Add(Teardown::Kind::Unmount, fuseDirectory, [fuseDirectory, &fuse] {
        Unmount(fuseDirectory);
        if (!fuse.WaitForExit(std::chrono::seconds(5)))
            fuse.Stop();
    });
    // nbdfuse writes its pid file once it serves the file.
    if (!WaitFor([&] { return HasContent(fusePid) && Exists(disk); },
                 [&] { return fuse.Running(); }, kStartTimeout))
        throw std::runtime_error("nbdfuse did not start: " + fuse.FirstLogLine());

    mountPoint_ = directory + "/ext4";
    MountExt4OnLoop(teardown_, disk, mountPoint_);
}
