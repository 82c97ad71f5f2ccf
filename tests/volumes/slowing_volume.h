#pragma once

#include "served_volume.h"

#include <cstdint>
#include <string>

// A real ext4 volume on a drive whose write cache runs out: the first bytes written to the
// device go at memory speed, every one after them at a slow, steady rate, and the device never
// speeds up again. Reads go at memory speed. Served as the slow volume is (nbdkit, nbdfuse, a
// direct-I/O loop device, ext4) and torn down alike.
class SlowingVolume {
public:
    // Why the volume cannot be had here, empty when it can.
    static std::string UnavailableReason();

    // A device of size bytes that takes fast bytes at memory speed and then rate bytes a second.
    // Throws std::runtime_error with a one-line reason when it cannot be set up, after undoing
    // what was done.
    SlowingVolume(std::int64_t size, std::int64_t fast, std::int64_t rate);

    // The mounted file system's root.
    const std::string& Directory() const { return volume_.Directory(); }
    // What the device has been given to write so far, making ext4 and mounting it included:
    // it slows once this reaches fast.
    std::int64_t BytesWrittenToDevice() const { return volume_.BytesWrittenToDevice(); }

private:
    ServedVolume volume_;
};
