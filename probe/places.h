#pragma once

#include "platform/files/file_layout.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace probe {

// A stretch of the probe's file and where it lies on the drive.
struct Run {
    std::int64_t device = 0;
    std::int64_t file = 0;
    std::int64_t length = 0;
    std::int64_t End() const { return device + length; }
};

// The file's whole 4 KiB blocks in the drive's order, so that the probe can pick its blocks
// by where they lie: a counterfeit's real size is a place on the drive, not in the file.
class Places {
public:
    static constexpr std::int64_t kBlock = 4096;

    explicit Places(const std::vector<platform::FileExtent>& extents);

    const std::vector<Run>& Runs() const { return runs_; }
    std::int64_t Bytes() const { return bytes_; }
    // The file's offset of the block at a place on the drive; nothing where the file has none.
    std::optional<std::int64_t> FileOffset(std::int64_t device) const;
    // The first of the file's blocks at or past a place; nothing past the last.
    std::optional<std::int64_t> BlockFrom(std::int64_t device) const;
    // The file's lowest places, bytes of them (fewer where the file holds fewer).
    std::vector<Run> Lowest(std::int64_t bytes) const;
    // The file's places from a place on, bytes of them, but for the blocks skipped says to.
    template <typename Skip>
    std::vector<Run> From(std::int64_t device, std::int64_t bytes, Skip skip) const;

private:
    std::vector<Run>::const_iterator RunFrom(std::int64_t device) const;

    std::vector<Run> runs_;
    std::int64_t bytes_ = 0;
};

// The longest stretch of consecutive places on the drive among runs in its order.
std::int64_t LongestStretch(const std::vector<Run>& runs);

// One block in each step of the drive's places from a place on, the first the file holds
// there: the spread stamps.
std::vector<std::int64_t> SpreadPlaces(const Places& places, std::int64_t from, std::int64_t step);

template <typename Skip>
std::vector<Run> Places::From(std::int64_t device, std::int64_t bytes, Skip skip) const {
    std::vector<Run> taken;
    for (auto run = RunFrom(device); run != runs_.end() && bytes > 0; ++run) {
        for (std::int64_t at = std::max(device, run->device); at < run->End() && bytes > 0;
             at += kBlock) {
            if (skip(at))
                continue;
            const std::int64_t file = run->file + (at - run->device);
            if (!taken.empty() && taken.back().End() == at &&
                taken.back().file + taken.back().length == file)
                taken.back().length += kBlock;
            else
                taken.push_back({at, file, kBlock});
            bytes -= kBlock;
        }
    }
    return taken;
}

} // namespace probe
