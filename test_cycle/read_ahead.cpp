#include "read_ahead.h"

#include "page.h"

#include <algorithm>

namespace test_cycle {

ReadAhead::ReadAhead(platform::System& system, int handle, std::int64_t size, std::int64_t transfer,
                     std::int64_t window)
    : system_(system), handle_(handle), size_(size), transfer_(transfer), pace_(window) {
    Ahead(0);
}

// The window is asked for in two halves, the next half when the reader enters the last, and
// a half never smaller than a read: a read that found part of its data not asked for would
// start the device's own read-ahead.
void ReadAhead::Ahead(std::int64_t position) {
    if (position > 0) {
        DropBefore(system_, handle_, position);
        pace_.Completed(position - paced_);
        paced_ = position;
    }
    const std::int64_t half = std::max(PageStart(pace_.Window() / 2) + kPage, transfer_);
    const std::int64_t end = std::min(size_, PageStart(position) + 2 * half);
    if (end > requested_) {
        system_.ReadAhead(handle_, requested_, end - requested_);
        requested_ = end;
    }
    nextStart_ = end - half;
}

} // namespace test_cycle
