#pragma once

#include "page.h"
#include "platform/system.h"
#include "window_pace.h"

#include <cstdint>
#include <functional>

namespace test_cycle {

// Sends what the write phase writes on to the volume while it is written, so that the
// progress counts at the volume's pace, the page cache holds about two windows of the file,
// and the final flush has little left to do: each window is started to the volume when it is
// complete, and the one before it is waited for and dropped from the cache. A wait goes in
// pieces with idle run between them, so that a volume slower than its pace so far (a drive
// whose own cache has filled, a disk that others are using) holds the window's thread for a
// piece, not for a window.
class WriteBehind {
public:
    WriteBehind(platform::System& system, int handle, std::function<void()> idle);

    // Tells how far the file has been written; 0, or the error number of a failed write-back.
    int Written(std::int64_t bytes) {
        return !sending_ || bytes - windowStart_ < pace_.Window() ? 0 : NextWindow(bytes);
    }

    // Sends the rest of the file's data, up to bytes, and waits for all of it; 0, or the error
    // number of a failed write-back. What the final flush then finds left is small.
    int Finish(std::int64_t bytes);

    // Bytes of the window being filled.
    std::int64_t Window() const { return pace_.Window(); }

private:
    int NextWindow(std::int64_t bytes);
    int Wait(std::int64_t offset, std::int64_t length);
    int Start(std::int64_t offset, std::int64_t length);
    // Runs step over the range in pieces, with idle between them.
    int InPieces(std::int64_t offset, std::int64_t length,
                 int (platform::System::*step)(int, std::int64_t, std::int64_t));

    platform::System& system_;
    int handle_;
    std::function<void()> idle_;
    WindowPace pace_;
    DropBehind dropped_;
    std::int64_t windowStart_ = 0;
    std::int64_t sentStart_ = 0; // the window on its way to the volume
    std::int64_t sentLength_ = 0;
    bool sending_ = true;
};

} // namespace test_cycle
