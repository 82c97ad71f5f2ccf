#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_cycle {

// A stretch of the file, from byte start up to byte end.
struct FileRange {
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// Where in the file the data read back was wrong, for marking it on the rate graph. Memory
// stays flat however much is wrong: once there are more than kMaxRanges, ranges closer than a
// gap that doubles each time are joined, so the ranges cover every wrong byte at a coarser
// resolution, never less.
class WrongRanges {
public:
    static constexpr std::size_t kMaxRanges = 256;

    void Clear();
    // Ranges come in order of the file: none starts before the last one's start.
    void Add(std::int64_t start, std::int64_t end);
    const std::vector<FileRange>& Ranges() const { return ranges_; }

private:
    std::vector<FileRange> ranges_;
    std::int64_t joined_ = 0; // ranges that far apart or closer are one
};

} // namespace test_cycle
