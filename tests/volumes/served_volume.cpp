/*
 * Joins the pieces into one volume: a served device shown as a file, a loop device over that file,
 * and ext4 on the loop device. Each layer needs the one before it, and the shared teardown takes
 * them down in reverse.
 */
#include "served_volume.h"

#include "fuse_served.h"
#include "loop_ext4.h"

std::string ServedVolume::UnavailableReason() {
    const std::string missing = MissingForVolumes(
        {"nbdkit", "nbdfuse", "losetup", "mkfs.ext4", "bash"}, {"/dev/fuse", "/dev/loop-control"});
    return missing.empty() ? missing : "a served volume " + missing;
}

ServedVolume::ServedVolume(const std::vector<std::string>& server,
                           const std::vector<std::string>& mkfs) {
    const std::string directory = MakeTemporaryDirectory(teardown_, "served-volume");

    const std::string fuse = ServeThroughFuse(teardown_, directory, server, server_, fuse_);
    mountPoint_ = directory + "/ext4";
    device_ = AttachLoop(teardown_, fuse + "/disk");
    // Read before mkfs because the counter may already hold writes from earlier uses of the same
    // loop device. BytesWrittenToDevice subtracts it, so its figure includes what mkfs and the
    // mount wrote.
    writtenBefore_ = BytesWrittenTo(device_);
    MountExt4(teardown_, device_, mountPoint_, mkfs);
}

std::int64_t ServedVolume::BytesWrittenToDevice() const {
    return BytesWrittenTo(device_) - writtenBefore_;
}
