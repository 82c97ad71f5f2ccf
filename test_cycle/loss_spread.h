#pragma once

#include "platform/files/file_layout.h"

#include <array>
#include <cstdint>
#include <vector>

namespace test_cycle {

// Where on the drive the bytes that did not come back lie, among the file's own: the file's
// bytes taken in the order of their places on the drive, in slices of a 1024th of it. A drive
// that keeps less than it shows loses what was written past its real size (or, where that
// wrapped, what it landed on at its start), so its losses gather at one end of that order
// wherever the file system put the file's parts, while damage spreads over the drive. Memory
// stays the same whatever the file's size, but for one entry per extent.
class LossSpread {
public:
    // layout: the file's extents; where they do not cover the file, its own order stands in.
    LossSpread(std::int64_t fileSize, const std::vector<platform::FileExtent>& layout);

    // bytes lost between file offsets start and end, taken as spread evenly over them.
    void Add(std::int64_t start, std::int64_t end, std::int64_t bytes);
    // About the bytes lost among the file's bytes from..to in the drive's order.
    std::int64_t Within(std::int64_t from, std::int64_t to) const;

private:
    static constexpr int kSlices = 1024;
    void AddInOrder(std::int64_t from, std::int64_t to, double density);

    // A stretch of the file, from file on, and where it begins in the drive's order.
    struct Piece {
        std::int64_t file;
        std::int64_t order;
        std::int64_t length;
    };
    std::vector<Piece> pieces_; // in the file's order
    std::int64_t slice_;
    std::array<double, kSlices> lost_{};
};

} // namespace test_cycle
