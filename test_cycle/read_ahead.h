#pragma once

#include "platform/system.h"
#include "window_pace.h"

#include <cstdint>

namespace test_cycle {

// Asks the volume for the read phase's data up to a window ahead of the reader, and drops what
// has been read from the cache. So a read waits only for its own data at the volume's pace,
// whatever read-ahead the device is set up for (a device's own read-ahead of megabytes holds
// one read for seconds on a slow volume), and a test leaves the page cache as it found it: the
// file holds about one window of it.
class ReadAhead {
public:
    // size: the bytes to be read; transfer: the most one read asks for; window: where the pace
    // starts.
    ReadAhead(platform::System& system, int handle, std::int64_t size, std::int64_t transfer,
              std::int64_t window);

    // Tells how far the file has been read.
    void Read(std::int64_t position) {
        if (position >= nextStart_ && requested_ < size_)
            Ahead(position);
    }

    std::int64_t Window() const { return pace_.Window(); }

private:
    void Ahead(std::int64_t position);

    platform::System& system_;
    int handle_;
    std::int64_t size_;
    std::int64_t transfer_;
    WindowPace pace_;
    std::int64_t requested_ = 0; // the end of what has been asked for
    std::int64_t nextStart_ = 0; // where the reader is to be when more is asked for
    std::int64_t paced_ = 0;     // where the reader was when the pace was last told
};

} // namespace test_cycle
