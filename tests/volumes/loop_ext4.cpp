/*
 * Runs the system steps that turn a file or a block device into a mounted file system for a test,
 * and checks beforehand whether this machine allows them. Temporary directories, loop devices and
 * mounts each register their undoing in the caller's Teardown right after they succeed, so when a
 * later step throws, the earlier ones can still be undone. MountExt4OnLoop chains AttachLoop and
 * MountNew. BytesWrittenTo stands apart and only reads the kernel's counters for a device.
 */
#include "loop_ext4.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

bool InPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/bin:/bin";
    // The sbin directories hold tools such as mkfs and losetup, and a PATH may leave them out.
    directories += ":/usr/sbin:/sbin";
    // With no further colon, end becomes the string's size and start moves one past it, which ends
    // the loop after the last directory.
    for (std::size_t start = 0; start <= directories.size();) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos)
            end = directories.size();
        const std::string candidate = directories.substr(start, end - start) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

void Unmount(const std::string& mountPoint) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        // EINVAL means that nothing is mounted there and ENOENT that the path is gone: either way
        // the work is done. EBUSY is tried 20 times, 100 ms apart, so about two seconds; any other
        // error goes straight to the lazy detach.
        if (::umount2(mountPoint.c_str(), 0) == 0 || errno == EINVAL || errno == ENOENT)
            return;
        if (errno != EBUSY)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::umount2(mountPoint.c_str(), MNT_DETACH);
}

// Reports the first obstacle found, with root checked before programs and programs before devices.
std::string MissingForVolumes(const std::vector<std::string>& programs,
                              const std::vector<std::string>& devices) {
    if (::geteuid() != 0)
        return "needs root (mount, loop devices)";
    for (const std::string& program : programs)
        if (!InPath(program))
            return program + " is not installed (scripts/install-deps.sh --tests installs it)";
    for (const std::string& device : devices)
        if (::access(device.c_str(), R_OK | W_OK) != 0)
            return device + " is not available here";
    return {};
}

std::string MakeTemporaryDirectory(Teardown& teardown, const std::string& purpose) {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the X's in place, so from then on pattern
    // is the real directory's name.
    std::string pattern =
        std::string(base && *base ? base : "/tmp") + "/testdiskspeed-" + purpose + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a directory " + pattern + ": " +
                                 std::strerror(errno));
    teardown.Add(Teardown::Kind::RemoveDirectory, pattern, [pattern] { ::rmdir(pattern.c_str()); });
    return pattern;
}

std::string AttachLoop(Teardown& teardown, const std::string& backingFile) {
    std::string device = RunProgram({"losetup", "--find", "--show", "--direct-io=on", backingFile});
    // losetup ends its output with a newline: in "/dev/loop3\n" the last character kept is at 9,
    // so erasing starts at 10. Blank output is erased whole, since npos + 1 is 0, and then fails
    // the check below.
    device.erase(device.find_last_not_of(" \n") + 1);
    if (device.rfind("/dev/", 0) != 0)
        throw std::runtime_error("losetup gave no device: " + device);
    teardown.Add(Teardown::Kind::DetachLoop, device, [device] {
        RunProgram({"losetup", "--detach", device});
    });
    return device;
}

std::string FileSystemName(FileSystem system) {
    return system == FileSystem::Btrfs ? "btrfs" : system == FileSystem::Xfs ? "xfs" : "ext4";
}

void MountNew(Teardown& teardown, const std::string& device, const std::string& mountPoint,
              FileSystem system, const std::vector<std::string>& options) {
    // ext4's inode tables and journal are written now, not by a background thread that would
    // take its share of a slow volume's rate during a test; nothing is discarded, then or later.
    std::vector<std::string> mkfs =
        system == FileSystem::Btrfs ? std::vector<std::string>{"mkfs.btrfs", "-q", "--nodiscard"}
        : system == FileSystem::Xfs
            ? std::vector<std::string>{"mkfs.xfs", "-q", "-K"}
            : std::vector<std::string>{"mkfs.ext4", "-q", "-E",
                                       "lazy_itable_init=0,lazy_journal_init=0,nodiscard"};
    mkfs.insert(mkfs.end(), options.begin(), options.end());
    // The device goes last, after the options, as mkfs's positional argument.
    mkfs.push_back(device);
    RunProgram(mkfs);
    // The mount point must not exist yet, though its parent must: mkdir fails on an existing
    // directory.
    if (::mkdir(mountPoint.c_str(), 0700) != 0)
        throw std::runtime_error("cannot make " + mountPoint + ": " + std::strerror(errno));
    // Added before the unmount, so that it is undone after it: rmdir cannot remove a directory
    // that is still a mount point.
    teardown.Add(Teardown::Kind::RemoveDirectory, mountPoint,
                 [mountPoint] { ::rmdir(mountPoint.c_str()); });
    // btrfs may turn discard on by itself where the device supports it, so it has to be told not
    // to; ext4 and xfs discard only when a mount option asks.
    const char* data = system == FileSystem::Btrfs ? "nodiscard" : nullptr;
    if (::mount(device.c_str(), mountPoint.c_str(), FileSystemName(system).c_str(), 0, data) != 0)
        throw std::runtime_error("cannot mount " + device + " on " + mountPoint + ": " +
                                 std::strerror(errno));
    teardown.Add(Teardown::Kind::Unmount, mountPoint, [mountPoint] { Unmount(mountPoint); });
}

std::string MountExt4OnLoop(Teardown& teardown, const std::string& backingFile,
                            const std::string& mountPoint) {
    const std::string device = AttachLoop(teardown, backingFile);
    MountNew(teardown, device, mountPoint, FileSystem::Ext4);
    return device;
}

std::int64_t BytesWrittenTo(const std::string& device) {
    // "/dev/loop3" becomes "/sys/block/loop3/stat".
    const std::string path = "/sys/block/" + device.substr(device.rfind('/') + 1) + "/stat";
    std::ifstream stat(path);
    // Reads: requests, merges, sectors, ticks; then the same of writes. Sectors are 512 bytes.
    std::int64_t fields[7] = {};
    for (std::int64_t& field : fields)
        stat >> field;
    if (!stat)
        throw std::runtime_error("cannot read " + path);
    // Index 6 is the sectors written: a count of 2048 gives 1048576 bytes.
    return fields[6] * 512;
}
