#pragma once

#include "test_cycle/page.h"

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

// How much of an open file the page cache holds, in bytes: the file's length mapped and
// asked page by page (mincore). Nothing is read or faulted in; a sample of a file of some
// hundred MiB costs tens of microseconds. The scratch space is kept between samples.
class PageCacheProbe {
public:
    // Of the file from offset from on; -1 when the file cannot be looked at.
    std::int64_t ResidentBytes(int handle, std::int64_t from = 0);

private:
    std::vector<unsigned char> pages_;
};

// The most of the test file the write phase may keep cached with write-behind windows of up
// to window bytes: the window on its way and the one being filled, either of which the last
// transfer into it may overrun by a buffer less a byte, and a partly written page; and the
// window before them, handed on to be dropped, until the thread that drops gets to it. That
// thread is never more than that one window behind, but on a loaded machine it was seen to
// start its drop after the writes had gone on a while (a third window kept, 1 run in 12
// beside stress-ng).
inline std::int64_t WriteKeptBound(std::int64_t window, int bufferSize) {
    return 3 * (window + bufferSize) + ::sysconf(_SC_PAGESIZE);
}

// The same, with one window more that was dropped but not yet let go of: on a busy machine the
// kernel keeps the pages of a write-back that has just ended a moment longer, and the next
// drop, which asks for them again, takes them. On a fast volume a moment is a small part of a
// window; on a slow one, whose windows are a buffer or two, it was seen to be two windows.
inline std::int64_t WriteCacheBound(std::int64_t window, int bufferSize) {
    return WriteKeptBound(window, bufferSize) + window + bufferSize;
}

// The most of the test file the read phase may keep cached with read-ahead windows of up to
// window bytes. Behind the reader: what was read since the last drop (a step of the engine's,
// a quarter window when the kernel reads ahead, half a window when the cycle does, and the
// read that crossed it), and the large page each drop reaches back over. Ahead of it: the
// cycle's own two steps, or the kernel's read-ahead of kernelReadAhead bytes, which keeps its
// window and the next one asked for, each rounded out to a large page.
inline std::int64_t ReadCacheBound(std::int64_t window, int bufferSize, bool ownReadAhead,
                                   std::int64_t kernelReadAhead) {
    using test_cycle::DropBehind;
    using test_cycle::kPage;
    const std::int64_t step =
        std::max<std::int64_t>(window / (ownReadAhead ? 2 : 4) + kPage, bufferSize);
    const std::int64_t ahead =
        ownReadAhead ? 2 * step : 2 * (kernelReadAhead + DropBehind::kLargestPage);
    return step + bufferSize + DropBehind::kLargestPage + ahead;
}

// The kernel's read-ahead for files of the volume that holds path, in bytes (the block
// device's read_ahead_kb); -1 when it cannot be found.
std::int64_t KernelReadAhead(const std::string& path);
