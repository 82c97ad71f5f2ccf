#pragma once

#include "platform/system.h"

#include <cstdint>

namespace test_cycle {

// Sends what the write phase writes on to the volume while it is written, so that the
// progress counts at the volume's pace, the page cache holds about two windows of the file,
// and the final flush has little left to do: each window is started to the volume when it is
// complete, and the one before it is waited for and dropped from the cache. The window
// follows the volume's pace so that one wait lasts about two display frames.
class WriteBehind {
public:
    static constexpr std::int64_t kSmallestWindow = 256 << 10;
    static constexpr std::int64_t kLargestWindow = 64 << 20;

    WriteBehind(platform::System& system, int handle);

    // Tells how far the file has been written; 0, or the error number of a failed write-back.
    int Written(std::int64_t bytes) {
        return !sending_ || bytes - windowStart_ < window_ ? 0 : NextWindow(bytes);
    }

    // Bytes of the window being filled.
    std::int64_t Window() const { return window_; }

private:
    int NextWindow(std::int64_t bytes);
    void FollowPace(std::int64_t completed);

    platform::System& system_;
    int handle_;
    std::int64_t window_ = kSmallestWindow;
    std::int64_t windowStart_ = 0;
    std::int64_t sentStart_ = 0; // the window on its way to the volume
    std::int64_t sentLength_ = 0;
    double lastWait_; // days, monotonic
    bool sending_ = true;
};

} // namespace test_cycle
