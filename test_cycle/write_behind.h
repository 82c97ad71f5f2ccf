#pragma once

#include "platform/system.h"
#include "window_pace.h"

#include <cstdint>

namespace test_cycle {

// Sends what the write phase writes on to the volume while it is written, so that the
// progress counts at the volume's pace, the page cache holds about two windows of the file,
// and the final flush has little left to do: each window is started to the volume when it is
// complete, and the one before it is waited for and dropped from the cache.
class WriteBehind {
public:
    WriteBehind(platform::System& system, int handle);

    // Tells how far the file has been written; 0, or the error number of a failed write-back.
    int Written(std::int64_t bytes) {
        return !sending_ || bytes - windowStart_ < pace_.Window() ? 0 : NextWindow(bytes);
    }

    // Bytes of the window being filled.
    std::int64_t Window() const { return pace_.Window(); }

private:
    int NextWindow(std::int64_t bytes);

    platform::System& system_;
    int handle_;
    WindowPace pace_;
    std::int64_t windowStart_ = 0;
    std::int64_t sentStart_ = 0; // the window on its way to the volume
    std::int64_t sentLength_ = 0;
    bool sending_ = true;
};

} // namespace test_cycle
