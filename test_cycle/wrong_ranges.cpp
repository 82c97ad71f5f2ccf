/*
 * Collects byte ranges in file order, joining a new one to the last when the gap allows it and
 * thinning the whole list once it is too long.
 */
#include "wrong_ranges.h"

#include <algorithm>

namespace test_cycle {

void WrongRanges::Clear() {
    ranges_.clear();
    joined_ = 0;
}

void WrongRanges::Add(std::int64_t start, std::int64_t end) {
    if (!ranges_.empty() && start - ranges_.back().end <= joined_) {
        ranges_.back().end = std::max(ranges_.back().end, end);
        return;
    }
    ranges_.push_back({start, end});
    while (ranges_.size() > kMaxRanges) {
        // The gap goes 0, 4096, 8192 and so on until the list fits, and stays that wide for later
        // ranges until Clear.
        joined_ = std::max<std::int64_t>(2 * joined_, 4096);
        std::size_t kept = 0;
        for (const FileRange& range : ranges_) {
            if (kept > 0 && range.start - ranges_[kept - 1].end <= joined_)
                ranges_[kept - 1].end = std::max(ranges_[kept - 1].end, range.end);
            else
                ranges_[kept++] = range;
        }
        ranges_.resize(kept);
    }
}

} // namespace test_cycle
