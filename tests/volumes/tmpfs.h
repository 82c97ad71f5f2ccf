#pragma once

#include "teardown.h"

#include <cstdint>
#include <string>

// Mounts a tmpfs of size bytes on mountPoint and adds its unmount to teardown.
void MountTmpfs(Teardown& teardown, const std::string& mountPoint, std::int64_t size);

// A tmpfs of its own, for a volume that must fill up or whose free space is watched. Torn
// down again when the object goes, also by the watcher should the process die first.
class Tmpfs {
public:
    // Why it cannot be had here, empty when it can.
    static std::string UnavailableReason();

    // Throws std::runtime_error with a one-line reason when it cannot be mounted.
    explicit Tmpfs(std::int64_t size);

    // The mounted file system's root.
    const std::string& Directory() const { return directory_; }
    // Its free blocks, to see that a test gave back all the space it took.
    std::uint64_t FreeBlocks() const;

private:
    std::string directory_;
    Teardown teardown_;
};
