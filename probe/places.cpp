/*
 * Turns a file's extents into runs of whole blocks and answers questions about them by place on
 * the drive. The constructor sorts the runs once, and the lookups search that order by halving.
 * The spread stamps are then picked through those lookups, one window at a time.
 */
#include "places.h"

#include <algorithm>

namespace probe {

Places::Places(const std::vector<platform::FileExtent>& extents) {
    for (const platform::FileExtent& extent : extents) {
        // Whole blocks of the file, as a read past the page cache takes them; where the file
        // system's blocks are smaller, their places on the drive need not be whole blocks.
        const std::int64_t skew = (kBlock - extent.file % kBlock) % kBlock;
        // With file offset 1024 and length 10000, skew is 3072 and the 6928 bytes left hold one
        // block, 4096. An extent with no whole block gives 0 and is dropped.
        const std::int64_t length = (extent.length - skew) / kBlock * kBlock;
        if (length > 0)
            runs_.push_back({extent.device + skew, extent.file + skew, length});
    }
    std::sort(runs_.begin(), runs_.end(),
              [](const Run& a, const Run& b) { return a.device < b.device; });
    for (const Run& run : runs_)
        bytes_ += run.length;
}

// Needs runs that do not overlap on the drive, so that their ends rise too.
std::vector<Run>::const_iterator Places::RunFrom(std::int64_t device) const {
    // The first run that ends past the place.
    return std::upper_bound(runs_.begin(), runs_.end(), device,
                            [](std::int64_t place, const Run& run) { return place < run.End(); });
}

std::optional<std::int64_t> Places::FileOffset(std::int64_t device) const {
    const auto run = RunFrom(device);
    if (run == runs_.end() || device < run->device)
        return std::nullopt;
    // Blocks count from the run's start: with device 1024 and file 8192, place 6000 gives 8192 +
    // 4096 = 12288.
    return run->file + (device - run->device) / kBlock * kBlock;
}

std::optional<std::int64_t> Places::BlockFrom(std::int64_t device) const {
    auto run = RunFrom(device);
    if (run == runs_.end())
        return std::nullopt;
    if (device <= run->device)
        return run->device;
    // Rounds up from the run's start: in a run from 1024 to 9216, place 6000 gives 9216, which is
    // its end, so the next run's start is taken.
    const std::int64_t block = run->device + (device - run->device + kBlock - 1) / kBlock * kBlock;
    if (block < run->End())
        return block;
    if (++run == runs_.end())
        return std::nullopt;
    return run->device;
}

std::vector<Run> Places::Lowest(std::int64_t bytes) const {
    std::vector<Run> lowest;
    for (const Run& run : runs_) {
        if (bytes <= 0)
            break;
        const std::int64_t length = std::min(run.length, bytes);
        lowest.push_back({run.device, run.file, length});
        bytes -= length;
    }
    return lowest;
}

std::int64_t LongestStretch(const std::vector<Run>& runs) {
    std::int64_t longest = 0;
    std::int64_t current = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Only places on the drive have to join up; the file offsets may jump.
        current = i > 0 && runs[i - 1].End() == runs[i].device ? current + runs[i].length
                                                               : runs[i].length;
        longest = std::max(longest, current);
    }
    return longest;
}

std::vector<std::int64_t> SpreadPlaces(const Places& places, std::int64_t from, std::int64_t step) {
    std::vector<std::int64_t> spread;
    if (places.Runs().empty())
        return spread;
    const std::int64_t end = places.Runs().back().End();
    // step must be above 0 for the loop to end. A block past the window is left to its own window,
    // so none is taken twice.
    for (std::int64_t window = from; window < end; window += step)
        if (const auto block = places.BlockFrom(window); block && *block < window + step)
            spread.push_back(*block);
    return spread;
}

} // namespace probe
