/*
 * Puts a file system on a drive served by the faulty plugin, switches that drive's fault on
 * through a control file and reads back what it logged. The constructor names both files in a
 * temporary directory and passes their paths to the plugin, so the drive and this class share
 * nothing but them. ServedWrongly and Refused parse the same log, each keeping one of its two
 * kinds of line. ReadFromDrive adds to that log by reading device ranges, such as those
 * FileExtents returns, straight from the block device.
 */
#include "faulty_volume.h"

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "loop_ext4.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>

namespace {

// Registers only the removal: the file comes later, from SwitchOn or the drive. unlink's result is
// ignored, so a file that was never made does no harm.
std::string Made(Teardown& teardown, const std::string& path) {
    teardown.Add(Teardown::Kind::RemoveFile, path, [path] { ::unlink(path.c_str()); });
    return path;
}

std::vector<std::string> Server(const std::string& control, const std::string& log,
                                std::int64_t size) {
#ifdef TESTDISKSPEED_FAULTY_PLUGIN
    return {TESTDISKSPEED_FAULTY_PLUGIN, "size=" + std::to_string(size), "control=" + control,
            "log=" + log};
#else
    (void)control, (void)log, (void)size;
    throw std::runtime_error("the faulty drive was not built");
#endif
}

} // namespace

std::vector<FileExtent> FileExtents(int handle) {
    std::vector<FileExtent> extents = platform::FileLayout(handle, true);
    // An empty list is treated as a failure, whatever its cause.
    if (extents.empty())
        throw std::runtime_error(std::string("FIEMAP: ") + std::strerror(errno));
    return extents;
}

std::string FaultyVolume::UnavailableReason(FileSystem system) {
#ifdef TESTDISKSPEED_FAULTY_PLUGIN
    const std::string missing = ServedVolume::UnavailableReason(system);
    return missing.empty() ? missing : "the faulty volume: " + missing;
#else
    (void)system;
    return "the faulty drive was not built: nbdkit-plugin-dev is not installed";
#endif
}

FaultyVolume::FaultyVolume(std::int64_t size, FileSystem system)
    : control_(Made(teardown_, MakeTemporaryDirectory(teardown_, "faulty-drive") + "/control")),
      log_(Made(teardown_, control_.substr(0, control_.rfind('/')) + "/served-wrong")),
      // 4 KiB blocks whatever the file system's defaults on this machine.
      volume_(Server(control_, log_, size), system,
              system == FileSystem::Ext4  ? std::vector<std::string>{"-b", "4096"}
              : system == FileSystem::Xfs ? std::vector<std::string>{"-b", "size=4096"}
                                          : std::vector<std::string>{"--sectorsize", "4096"}) {}

// The drive looks for the control file at each request until it has found one, then stops looking,
// so only the first fault switched on counts.
void FaultyVolume::SwitchOn(const std::string& fault) const {
    // Renamed into place, so the drive never reads half of it.
    const std::string written = control_ + ".new";
    {
        // The inner scope closes the file before the rename, and flush brings out a failed write
        // while the drive still cannot see it.
        std::ofstream file(written);
        file << fault << '\n';
        if (!file.flush())
            throw std::runtime_error("cannot write " + written);
    }
    if (std::rename(written.c_str(), control_.c_str()) != 0)
        throw std::runtime_error("cannot rename " + written + ": " + std::strerror(errno));
}

// The drive flushes its log before it answers a read, so the lines of every finished read are
// already there.
std::vector<ServedWrong> FaultyVolume::ServedWrongly() const {
    std::ifstream file(log_);
    std::vector<ServedWrong> served;
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        ServedWrong block;
        if (!(fields >> block.block >> block.origin))
            continue; // a refused block's line
        // The line "8192 4096 8192 12288" gives block 8192, origin 4096 and one range [8192,
        // 12288). A block from the wrong place whose bytes happen to match has no ranges, and
        // differ stays empty.
        for (std::int64_t start, end; fields >> start >> end;)
            block.differ.emplace_back(start, end);
        served.push_back(block);
    }
    return served;
}

std::vector<std::int64_t> FaultyVolume::Refused() const {
    std::ifstream file(log_);
    std::vector<std::int64_t> refused;
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string kind;
        std::int64_t block = 0;
        // The word must be checked: a served-wrong line such as "8192 4096" also parses here, with
        // kind "8192".
        if (fields >> kind >> block && kind == "refused")
            refused.push_back(block);
    }
    return refused;
}

void FaultyVolume::ReadFromDrive(const std::vector<FileExtent>& extents) const {
    constexpr std::int64_t kChunk = std::int64_t(1) << 20;
    // O_DIRECT needs an aligned buffer. The bytes themselves are dropped, as only the drive's log
    // of the read matters.
    const std::unique_ptr<void, decltype(&std::free)> buffer(std::aligned_alloc(4096, kChunk),
                                                             &std::free);
    if (!buffer)
        throw std::bad_alloc();
    const int device = ::open(volume_.Device().c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC);
    if (device < 0)
        throw std::runtime_error("cannot open " + volume_.Device() + ": " + std::strerror(errno));
    for (const FileExtent& extent : extents)
        for (std::int64_t at = extent.device; at < extent.device + extent.length; at += kChunk) {
            // An extent of 2.5 MiB is read as 1 MiB, 1 MiB and 512 KiB.
            const std::int64_t count = std::min(kChunk, extent.device + extent.length - at);
            // What the drive refuses is in its log too.
            if (::pread(device, buffer.get(), static_cast<std::size_t>(count), at) < 0)
                continue;
        }
    ::close(device);
}
