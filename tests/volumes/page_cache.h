#pragma once

#include <unistd.h>

#include <cstdint>
#include <vector>

// How much of an open file the page cache holds, in bytes: the file's length mapped and
// asked page by page (mincore). Nothing is read or faulted in; a sample of a file of some
// hundred MiB costs tens of microseconds. The scratch space is kept between samples.
class PageCacheProbe {
public:
    // -1 when the file cannot be looked at.
    std::int64_t ResidentBytes(int handle);

private:
    std::vector<unsigned char> pages_;
};

// The most of the test file the write phase may keep cached with write-behind windows of up
// to window bytes: the window on its way and the one being filled, either of which the last
// transfer into it may overrun by a buffer less a byte, and a partly written page.
inline std::int64_t WriteCacheBound(std::int64_t window, int bufferSize) {
    return 2 * (window + bufferSize) + ::sysconf(_SC_PAGESIZE);
}
