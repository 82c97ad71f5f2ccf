/*
 * Builds a mounted file system on a device served by nbdkit, in layers: the server and its FUSE
 * mount, a loop device on the file shown there, then mkfs and the mount. Each layer needs the one
 * before it, and the shared teardown undoes them backwards. Written bytes are reported against a
 * count taken during setup.
 */
#include "served_volume.h"

#include "fuse_served.h"

std::string ServedVolume::UnavailableReason(FileSystem system) {
    const std::string missing = MissingForVolumes(
        {"nbdkit", "nbdfuse", "losetup", "mkfs." + FileSystemName(system), "bash"},
        {"/dev/fuse", "/dev/loop-control"});
    return missing.empty() ? missing : "a served volume " + missing;
}

ServedVolume::ServedVolume(const std::vector<std::string>& server, FileSystem system,
                           const std::vector<std::string>& mkfs) {
    const std::string directory = MakeTemporaryDirectory(teardown_, "served-volume");

    const std::string fuse = ServeThroughFuse(teardown_, directory, server, server_, fuse_);
    mountPoint_ = directory + "/" + FileSystemName(system);
    device_ = AttachLoop(teardown_, fuse + "/disk");
    // Read before mkfs runs, so that its writes count: a device at 5 MiB here and at 9 MiB later
    // reports 4 MiB.
    writtenBefore_ = BytesWrittenTo(device_);
    MountNew(teardown_, device_, mountPoint_, system, mkfs);
}

std::int64_t ServedVolume::BytesWrittenToDevice() const {
    return BytesWrittenTo(device_) - writtenBefore_;
}
