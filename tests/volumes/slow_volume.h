#pragma once

#include "served_volume.h"

#include <cstdint>
#include <string>

// A real ext4 volume that takes and returns data at about 2.6 MB/s: nbdkit serves a RAM disk
// through its rate filter, nbdfuse shows it as a file, a loop device on that file holds ext4.
// Everything is torn down again in reverse order when the object goes, also when the setup
// fails half way, and by a watcher process should the test die first.
class SlowVolume {
public:
    // Why the volume cannot be had here, empty when it can.
    static std::string UnavailableReason();

    // Sets the volume up; throws std::runtime_error with a one-line reason when it cannot,
    // after undoing what was done.
    explicit SlowVolume(std::int64_t size = std::int64_t(96) << 20);

    // The mounted file system's root.
    const std::string& Directory() const { return volume_.Directory(); }
    // The server's limit in bytes per second, each way; nbdkit's sizes count in 1024s.
    static constexpr double kConfiguredRate = 20.0 * (1 << 20) / 8;
    static constexpr const char* kRateOption = "rate=20M";

private:
    ServedVolume volume_;
};
