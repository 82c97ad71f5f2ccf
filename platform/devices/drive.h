#pragma once

#include "mount_table.h"

#include <cstdint>
#include <string>

namespace platform {

// The name of the drive under a memory volume, as records keep it; a window shows it in the
// user's language.
inline const char* const kMemoryDrive = "memory";

// The drive under a mounted volume, as the system's own disk tools name it.
struct Drive {
    // A disk's vendor and model ("SanDisk Ultra"), else its device ("/dev/vda"); a loop
    // device's backing file; "memory" for a memory volume; the source of a network or FUSE
    // volume. Empty when nothing names it.
    std::string name;
    std::int64_t bytes = 0; // the whole drive's size; 0 when not known
};

// Where the kernel's device tree and udev's database are: the system's own, or a copy made by
// a test.
struct DeviceTrees {
    std::string sys = "/sys";
    std::string udev = "/run/udev";
};

// Reads only the kernel's device tree and udev's database (where udev runs), never the volume,
// so a volume that does not answer holds nothing up. Below a partition, an encrypted or
// logical volume or a RAID, it names the disk that holds it.
Drive DriveOf(const MountEntry& mount, const DeviceTrees& trees = {});

} // namespace platform
