#pragma once

#include "served_volume.h"

#include <cstdint>
#include <string>
#include <vector>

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
    // The same on a counterfeit drive that shows size bytes and keeps kept of them: what is
    // written past them lands again on its first blocks.
    SlowVolume(std::int64_t size, std::int64_t kept);

    // The mounted file system's root.
    const std::string& Directory() const { return volume_.Directory(); }

    // The server's limit each way in bits per second, as the rate filter takes it (nbdkit's
    // sizes count in 1024s), and in bytes per second.
    static constexpr std::int64_t kRateBits = std::int64_t(20) << 20;
    static constexpr double kConfiguredRate = kRateBits / 8.0;
    // The filter's bucket holds this many seconds at the rate: what an idle volume may burst.
    static constexpr int kBurstMilliseconds = 200;
    static constexpr double kBurstBytes = kConfiguredRate * kBurstMilliseconds / 1000;
    // The largest request the server passes on to the rate filter: the largest power of two
    // within half its bucket.
    static constexpr std::int64_t kMaxData = [] {
        std::int64_t bytes = 1;
        while (4 * bytes <= kBurstBytes)
            bytes *= 2;
        return bytes;
    }();

    // nbdkit's filters, plugin and parameters for a volume of size bytes, of which a
    // counterfeit keeps kept (0: an honest one).
    static std::vector<std::string> Server(std::int64_t size, std::int64_t kept = 0);

private:
    ServedVolume volume_;
};
