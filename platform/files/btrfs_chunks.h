#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A stretch of a btrfs's own address space, the one FIEMAP gives on btrfs, and where its first
// copy lies on the file system's one device.
struct BtrfsChunk {
    std::int64_t logical = 0;
    std::int64_t device = 0;
    std::int64_t length = 0;
};

// The chunks of the btrfs that holds the open file, as the kernel has them, not as the device
// does: on a drive that loses data, its own copy of the chunk tree may be gone. Needs the right
// to administer the system; empty where it cannot be had, errno saying why.
std::vector<BtrfsChunk> BtrfsChunks(int handle);

} // namespace platform
