#pragma once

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
