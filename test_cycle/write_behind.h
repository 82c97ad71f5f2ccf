#pragma once

#include "behind_thread.h"
#include "page.h"
#include "platform/files/system.h"
#include "window_pace.h"

#include <cstdint>
#include <functional>

namespace test_cycle {

// Sends what the write phase writes on to the volume while it is written, so that the
// progress counts at the volume's pace, the page cache holds about two windows of the file,
// and the final flush has little left to do: each window is started to the volume when it is
// complete, and the one before it is waited for and dropped from the cache. A wait goes in
// pieces with idle run between them, so that a volume slower than its pace so far (a drive
// whose own cache has filled, a disk that others are using) holds the cycle's thread for a
// piece, not for a window; pieces that the volume takes at once grow, so that a volume that
// keeps up takes a window in a few calls.
//
// Windows are started, and their pages dropped, each on a thread of its own. Starting is
// most of the file system's share of the write-back (on ext4 the allocation of the blocks and
// the making of the requests, at 4 KB a fifth to a quarter of the writing): beside the writes
// it costs them no more than the kernel's own flusher costs a plain write loop. Freeing the
// pages costs as much again. The first window is started in line, where a volume that cannot
// start write-back at all shows; a later start that fails is told with the window after it.
class WriteBehind {
public:
    WriteBehind(platform::System& system, int handle, std::function<void()> idle);

    // Tells how far the file has been written; 0, or the error number of a failed write-back.
    int Written(std::int64_t bytes) {
        return !sending_ || bytes - windowStart_ < pace_.Window() ? 0 : NextWindow(bytes);
    }

    // Sends the rest of the file's data, up to bytes, and waits for all of it and for the
    // pages still being dropped; 0, or the error number of a failed write-back. What the final
    // flush then finds left is small.
    int Finish(std::int64_t bytes);

    // Bytes of the window being filled.
    std::int64_t Window() const { return pace_.Window(); }

private:
    int NextWindow(std::int64_t bytes);
    // Hands the file up to end on to be started; 0, or the error of a start that failed.
    int Start(std::int64_t end);
    // Waits for the range in pieces, with idle between them.
    int Wait(std::int64_t offset, std::int64_t length);

    platform::System& system_;
    int handle_;
    std::function<void()> idle_;
    WindowPace pace_;
    DropBehind dropBehind_;
    BehindThread dropped_; // one range at a time: the cache holds one window more at most
    BehindThread started_;
    std::int64_t windowStart_ = 0;
    std::int64_t sentStart_ = 0; // the window on its way to the volume
    std::int64_t sentLength_ = 0;
    bool sending_ = true;
};

} // namespace test_cycle
