/*
 * Mounts tmpfs file systems limited to a given size, on a directory of the caller's or, for Tmpfs,
 * on a temporary one of its own.
 */
#include "tmpfs.h"

#include "loop_ext4.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <stdexcept>

void MountTmpfs(Teardown& teardown, const std::string& mountPoint, std::int64_t size) {
    const std::string options = "size=" + std::to_string(size);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0)
        throw std::runtime_error("cannot mount a tmpfs on " + mountPoint);
    // Added only after the mount has succeeded, so a failure leaves no unmount behind; the path is
    // copied because the step outlives this call.
    teardown.Add(Teardown::Kind::Unmount, mountPoint, [mountPoint] { Unmount(mountPoint); });
}

std::string Tmpfs::UnavailableReason() {
    const std::string missing = MissingForVolumes({"bash"}, {});
    return missing.empty() ? missing : "a tmpfs " + missing;
}

Tmpfs::Tmpfs(std::int64_t size) {
    directory_ = MakeTemporaryDirectory(teardown_, "tmpfs");
    MountTmpfs(teardown_, directory_, size);
}

std::uint64_t Tmpfs::FreeBlocks() const {
    struct statvfs volume {};
    ::statvfs(directory_.c_str(), &volume);
    return volume.f_bfree;
}
