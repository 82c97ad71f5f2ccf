#pragma once

#include "page.h"
#include "platform/files/system.h"
#include "window_pace.h"

#include <cstdint>

namespace test_cycle {

// Reads the read phase's data ahead of the reader and drops what has been read from the
// cache, so that a test leaves the page cache as it found it: the file holds about one window
// of it.
//
// On a fast volume (a write pace of kOwnBelow a window or more) the kernel reads ahead as it
// does for any file: its large pages cost far less per byte than read-ahead asked for by
// range, and what has been read is dropped every quarter window. Sequential advice would
// double the device's own read-ahead, here 8 MiB, and keep up to 32 MiB of the file ahead. On
// a slow volume the cycle asks for the data itself, up to a window ahead and never less than
// one read: a device's own read-ahead of megabytes holds one read for seconds there.
class ReadAhead {
public:
    static constexpr std::int64_t kOwnBelow = 4 << 20;

    // size: the bytes to be read; transfer: the most one read asks for; window: the write
    // phase's, where the pace starts.
    ReadAhead(platform::System& system, int handle, std::int64_t size, std::int64_t transfer,
              std::int64_t window);

    // Tells how far the file has been read.
    void Read(std::int64_t position) {
        if (position >= nextStart_ && position < size_)
            Ahead(position);
    }

    // Tells that the reader went on at position without reading what lies before it: that is
    // neither asked for nor counted in the pace.
    void Skipped(std::int64_t position);

    std::int64_t Window() const { return pace_.Window(); }

private:
    void Ahead(std::int64_t position);

    platform::System& system_;
    int handle_;
    std::int64_t size_;
    std::int64_t transfer_;
    WindowPace pace_;
    DropBehind dropped_;
    bool own_;
    std::int64_t requested_ = 0; // the end of what has been asked for
    std::int64_t nextStart_ = 0; // where the reader is to be for the next step
    std::int64_t paced_ = 0;     // where the reader was when the pace was last told
};

} // namespace test_cycle
