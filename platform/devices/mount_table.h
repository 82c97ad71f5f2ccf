#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One mount of the mount table, as the kernel gives it: reading it never waits on a file
// system, however stuck. Names are bytes.
struct MountEntry {
    std::string mountPoint;
    std::string fileSystem;
    std::string device; // the device or remote name
    bool readOnly = false;
    std::string root;               // the directory of the file system mounted here
    std::uint64_t deviceNumber = 0; // of the file system, as a dev_t
};

// Every mount, in the order of the mount table; a mount point mounted over is given once, as
// its topmost mount.
std::vector<MountEntry> MountTable();

// The mount that holds directory (an absolute path): the one with the longest mount point
// that leads to the directory once symbolic links are resolved. When the table cannot be
// read, "/" with nothing else known.
MountEntry MountHolding(const std::string& directory);

// The same for a path already free of symbolic links, as getcwd gives it: only the mount
// table is read, so a volume that does not answer cannot hold it up.
MountEntry MountHoldingResolved(const std::string& path);

// Whether path is prefix itself or lies below it, component by component.
bool IsAtOrBelow(const std::string& path, const std::string& prefix);

// Whether a file system of this type is one of the kernel's interfaces (proc, sysfs, cgroup
// and the like), which can hold no test file.
bool IsKernelInterface(const std::string& fileSystem);

} // namespace platform
