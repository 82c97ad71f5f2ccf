#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A stretch of a file and where it lies on the volume's device.
struct FileExtent {
    std::int64_t file = 0; // offset in the file
    // Where it lies on the volume's device; on btrfs without the right to read its chunks, in
    // btrfs's own address space.
    std::int64_t device = 0;
    std::int64_t length = 0;
};

// The extents of an open file's data, in the file's order (FIEMAP); sync: its data is put on
// the volume first. Empty where the file system does not tell, errno saying why.
std::vector<FileExtent> FileLayout(int handle, bool sync = false);

} // namespace platform
