#pragma once

#include "page.h"
#include "platform/system.h"
#include "window_pace.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace test_cycle {

// Drops a file's pages behind a position, as DropBehind does, on a thread of its own: the
// kernel's freeing of the pages, which at small buffers costs as much as a fifth of the
// writing, then runs beside the writes instead of between them. One range at a time: a range
// handed over waits for the one before it, so the cache holds one window more at most than
// when the pages are dropped in line. Where no thread can be had, they are dropped in line.
// The system's DropCache is called from that thread.
class DropThread {
public:
    DropThread(platform::System& system, int handle);
    DropThread(const DropThread&) = delete;
    DropThread& operator=(const DropThread&) = delete;
    // Waits for the range under way.
    ~DropThread();

    void Before(std::int64_t end);
    // Returns once no range is under way.
    void Wait();

private:
    void Run();

    DropBehind dropped_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t pending_ = -1; // the end of the range handed over and not yet dropped
    bool stopping_ = false;
    std::thread thread_; // last: it starts once the rest is there
};

// Sends what the write phase writes on to the volume while it is written, so that the
// progress counts at the volume's pace, the page cache holds about two windows of the file,
// and the final flush has little left to do: each window is started to the volume when it is
// complete, and the one before it is waited for and dropped from the cache. A wait goes in
// pieces with idle run between them, so that a volume slower than its pace so far (a drive
// whose own cache has filled, a disk that others are using) holds the window's thread for a
// piece, not for a window; pieces that the volume takes at once grow, so that a volume that
// keeps up takes a window in a few calls.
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
    int Wait(std::int64_t offset, std::int64_t length);
    int Start(std::int64_t offset, std::int64_t length);
    // Runs step over the range in pieces, with idle between them.
    int InPieces(std::int64_t offset, std::int64_t length,
                 int (platform::System::*step)(int, std::int64_t, std::int64_t));

    platform::System& system_;
    int handle_;
    std::function<void()> idle_;
    WindowPace pace_;
    DropThread dropped_;
    std::int64_t windowStart_ = 0;
    std::int64_t sentStart_ = 0; // the window on its way to the volume
    std::int64_t sentLength_ = 0;
    bool sending_ = true;
};

} // namespace test_cycle
