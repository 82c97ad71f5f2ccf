#pragma once

#include <array>
#include <cstdint>

namespace test_cycle {

// Where in the file the bytes that did not come back lie, in slices of a 1024th of the file:
// enough to tell a drive that keeps less than it shows, whose losses gather at one end of what
// was written, from damage spread over the drive, in memory that stays the same whatever the
// file's size.
class LossSpread {
public:
    explicit LossSpread(std::int64_t fileSize);

    // bytes lost between start and end, taken as spread evenly over them.
    void Add(std::int64_t start, std::int64_t end, std::int64_t bytes);
    // About the bytes lost between from and to.
    std::int64_t Within(std::int64_t from, std::int64_t to) const;

private:
    static constexpr int kSlices = 1024;
    std::int64_t slice_;
    std::array<double, kSlices> lost_{};
};

} // namespace test_cycle
