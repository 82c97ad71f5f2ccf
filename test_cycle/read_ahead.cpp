#include "read_ahead.h"

#include "page.h"

#include <algorithm>

namespace test_cycle {

ReadAhead::ReadAhead(platform::System& system, int handle, std::int64_t size, std::int64_t transfer,
                     std::int64_t window)
    : system_(system), handle_(handle), size_(size), transfer_(transfer), pace_(window),
      dropped_(system, handle), own_(window < kOwnBelow) {
    Ahead(0);
}

// A step is half a window of its own read-ahead, a quarter of the kernel's, and never less
// than a read: a read that found part of its data not asked for would start the device's own
// read-ahead. Asking for the next step when the reader enters the last keeps two asked for
// ahead of it.
void ReadAhead::Ahead(std::int64_t position) {
    if (position > 0) {
        dropped_.Before(position);
        pace_.Completed(position - paced_);
        paced_ = position;
    }
    const std::int64_t step =
        std::max(PageStart(pace_.Window() / (own_ ? 2 : 4)) + kPage, transfer_);
    const std::int64_t end = std::min(size_, PageStart(position) + 2 * step);
    if (own_ && end > requested_) {
        system_.ReadAhead(handle_, requested_, end - requested_);
        requested_ = end;
    }
    nextStart_ = end - step;
}

void ReadAhead::Skipped(std::int64_t position) {
    requested_ = std::max(requested_, std::min(size_, PageStart(position)));
    paced_ = std::max(paced_, position);
    Read(position);
}

} // namespace test_cycle
