/*
 * Sets up an ext4 volume on a drive that obeys a control file and logs what it served wrong. The
 * constructor picks both paths in one temporary directory and hands them to the nbdkit plugin, so
 * the two files are the only channel between test and drive. SwitchOn replaces the control file
 * and ServedWrongly parses the log. FileExtents works on its own, translating file offsets to
 * device offsets, the unit the log uses.
 */
#include "faulty_volume.h"

#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "loop_ext4.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Registers the removal before the file exists and hands the path back, so it can be used inside a
// member initializer. Unlinking a path that was never created merely fails, and the result is
// ignored.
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

// Asks in batches of 64 extents, each call starting where the last extent of the previous one
// ended, until the kernel flags the last extent or maps none.
std::vector<FileExtent> FileExtents(int handle) {
    constexpr unsigned kPerCall = 64;
    // The fiemap header ends in an array without a size of its own, so the buffer must hold the
    // header and all 64 extents the kernel may fill in.
    std::vector<char> space(sizeof(fiemap) + kPerCall * sizeof(fiemap_extent));
    auto* map = reinterpret_cast<fiemap*>(space.data());
    std::vector<FileExtent> extents;
    for (std::uint64_t start = 0;;) {
        std::memset(space.data(), 0, space.size());
        map->fm_start = start;
        // Only the rest of the range is asked for, so that start plus length never goes beyond
        // FIEMAP_MAX_OFFSET.
        map->fm_length = FIEMAP_MAX_OFFSET - start;
        // Dirty data is written out first; with delayed allocation it has no device offset until
        // then.
        map->fm_flags = FIEMAP_FLAG_SYNC;
        map->fm_extent_count = kPerCall;
        if (::ioctl(handle, FS_IOC_FIEMAP, map) != 0)
            throw std::runtime_error(std::string("FIEMAP: ") + std::strerror(errno));
        // An empty file, or one with nothing but a hole after start, maps no extents and so
        // carries no last flag; without this check the loop would not end.
        bool last = map->fm_mapped_extents == 0;
        for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
            const fiemap_extent& extent = map->fm_extents[i];
            extents.push_back({static_cast<std::int64_t>(extent.fe_logical),
                               static_cast<std::int64_t>(extent.fe_physical),
                               static_cast<std::int64_t>(extent.fe_length)});
            start = extent.fe_logical + extent.fe_length;
            last = last || (extent.fe_flags & FIEMAP_EXTENT_LAST) != 0;
        }
        if (last)
            return extents;
    }
}

std::string FaultyVolume::UnavailableReason() {
#ifdef TESTDISKSPEED_FAULTY_PLUGIN
    const std::string missing = ServedVolume::UnavailableReason();
    return missing.empty() ? missing : "the faulty volume: " + missing;
#else
    return "the faulty drive was not built: nbdkit-plugin-dev is not installed";
#endif
}

// Members are initialized in the order the class declares them: teardown_ first, as control_ and
// log_ add steps to it, then the volume that needs both paths. For a control file /tmp/d/control,
// cutting at the last slash gives the log /tmp/d/served-wrong.
FaultyVolume::FaultyVolume(std::int64_t size)
    : control_(Made(teardown_, MakeTemporaryDirectory(teardown_, "faulty-drive") + "/control")),
      log_(Made(teardown_, control_.substr(0, control_.rfind('/')) + "/served-wrong")),
      volume_(Server(control_, log_, size), {"-b", "4096"}) {}

void FaultyVolume::SwitchOn(const std::string& fault) const {
    // Renamed into place, so the drive never reads half of it.
    const std::string written = control_ + ".new";
    {
        std::ofstream file(written);
        file << fault << '\n';
        // Flushed by hand because a write error found only in the stream's destructor would go
        // unseen, and an incomplete file would be renamed into place.
        if (!file.flush())
            throw std::runtime_error("cannot write " + written);
    }
    if (std::rename(written.c_str(), control_.c_str()) != 0)
        throw std::runtime_error("cannot rename " + written + ": " + std::strerror(errno));
}

// Parses one block per line: "40960 40960 512 1024" gives block and origin 40960 and one differing
// range [512, 1024). A log that cannot be opened yields an empty list.
std::vector<ServedWrong> FaultyVolume::ServedWrongly() const {
    std::ifstream file(log_);
    std::vector<ServedWrong> served;
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        ServedWrong block;
        fields >> block.block >> block.origin;
        // Takes numbers in pairs until a read fails at the end of the line; a line with only two
        // numbers leaves differ empty.
        for (std::int64_t start, end; fields >> start >> end;)
            block.differ.emplace_back(start, end);
        served.push_back(block);
    }
    return served;
}
