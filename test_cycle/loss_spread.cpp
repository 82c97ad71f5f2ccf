#include "loss_spread.h"

#include <algorithm>

namespace test_cycle {

LossSpread::LossSpread(std::int64_t fileSize)
    : slice_(std::max<std::int64_t>(1, (fileSize + kSlices - 1) / kSlices)) {}

void LossSpread::Add(std::int64_t start, std::int64_t end, std::int64_t bytes) {
    if (end <= start || bytes <= 0)
        return;
    const double density = static_cast<double>(bytes) / static_cast<double>(end - start);
    for (std::int64_t at = start; at < end;) {
        const std::int64_t slice = std::min<std::int64_t>(at / slice_, kSlices - 1);
        const std::int64_t stop = slice == kSlices - 1 ? end : std::min(end, (slice + 1) * slice_);
        lost_[static_cast<std::size_t>(slice)] += density * static_cast<double>(stop - at);
        at = stop;
    }
}

std::int64_t LossSpread::Within(std::int64_t from, std::int64_t to) const {
    double within = 0;
    for (std::int64_t slice = std::max<std::int64_t>(0, from / slice_);
         slice < kSlices && slice * slice_ < to; ++slice) {
        const std::int64_t start = slice * slice_;
        const std::int64_t end = start + slice_;
        const std::int64_t covered = std::min(end, to) - std::max(start, from);
        if (covered > 0)
            within += lost_[static_cast<std::size_t>(slice)] * static_cast<double>(covered) /
                      static_cast<double>(slice_);
    }
    return static_cast<std::int64_t>(within + 0.5);
}

} // namespace test_cycle
