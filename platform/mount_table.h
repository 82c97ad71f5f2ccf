#pragma once

#include <string>
#include <vector>

namespace platform {

// One line of the mount table, as the kernel gives it: reading it never waits on a file
// system, however stuck. Names are bytes.
struct MountEntry {
    std::string mountPoint;
    std::string fileSystem;
    std::string device; // the device or remote name
    bool readOnly = false;
};

// Every mount, in the order of the mount table; a mount point mounted over is given once, as
// its topmost mount.
std::vector<MountEntry> MountTable();

// The mount that holds directory (an absolute path): the one with the longest mount point
// that leads to the directory once symbolic links are resolved. When the table cannot be
// read, "/" with nothing else known.
MountEntry MountHolding(const std::string& directory);

// Whether path is prefix itself or lies below it, component by component.
bool IsAtOrBelow(const std::string& path, const std::string& prefix);

// A field of the mount table with its octal escapes undone.
std::string UnescapedMountField(const std::string& field);

} // namespace platform
