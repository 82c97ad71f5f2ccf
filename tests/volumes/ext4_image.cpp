/*
 * Stacks a temporary directory, a tmpfs, a sparse image file and a loop-mounted ext4; teardown_ is
 * passed through the steps and, as a finished member, is destroyed even when the constructor
 * throws.
 */
#include "ext4_image.h"

#include "loop_ext4.h"
#include "tmpfs.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

std::string Ext4Image::UnavailableReason() {
    const std::string missing =
        MissingForVolumes({"losetup", "mkfs.ext4", "bash"}, {"/dev/loop-control"});
    return missing.empty() ? missing : "an ext4 image " + missing;
}

Ext4Image::Ext4Image(std::int64_t size, std::int64_t backingSize) {
    const std::string directory = MakeTemporaryDirectory(teardown_, "ext4-image");
    MountTmpfs(teardown_, directory, backingSize > 0 ? backingSize : size);
    image_ = directory + "/ext4.img";
    const std::string& image = image_;
    const int file = ::open(image.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0)
        throw std::runtime_error("cannot create " + image);
    // Registered before the sizing, so that a failed ftruncate still leaves the file listed for
    // removal.
    teardown_.Add(Teardown::Kind::RemoveFile, image, [image] { ::unlink(image.c_str()); });
    // The result is kept so that the file is closed before the throw.
    const bool sized = ::ftruncate(file, size) == 0;
    ::close(file);
    if (!sized)
        throw std::runtime_error("cannot size " + image);
    mountPoint_ = directory + "/ext4";
    MountExt4OnLoop(teardown_, image, mountPoint_);
}
