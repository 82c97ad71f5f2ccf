/*
 * Keeps a 1024-slice histogram of lost bytes, indexed by position in the drive's order rather than
 * the file's. The constructor lays the extents out in that order once; Add then maps each lost
 * file range through the pieces and AddInOrder shares it among slices. Within reads the slices
 * back, so its answer is an estimate wherever a range cuts through one.
 */
#include "loss_spread.h"

#include <algorithm>

namespace test_cycle {
namespace {

// Whether the extents cover the file from its start to its end, each once.
bool Covers(const std::vector<platform::FileExtent>& layout, std::int64_t fileSize) {
    std::int64_t end = 0;
    for (const platform::FileExtent& extent : layout) {
        // A gap, overlap or empty extent before fileSize is reached rejects the whole layout.
        if (extent.file != end || extent.length <= 0)
            return false;
        end += extent.length;
        if (end >= fileSize)
            return true;
    }
    return false;
}

} // namespace

LossSpread::LossSpread(std::int64_t fileSize, const std::vector<platform::FileExtent>& layout)
    : slice_(std::max<std::int64_t>(1, (fileSize + kSlices - 1) / kSlices)) {
    if (!Covers(layout, fileSize)) {
        pieces_.push_back({0, 0, fileSize});
        return;
    }
    std::vector<std::size_t> byPlace(layout.size());
    for (std::size_t i = 0; i < byPlace.size(); ++i)
        byPlace[i] = i;
    // Sorts indices, not extents, so pieces_ stays in file order for the binary search in Add.
    // Extents of 100 and 50 bytes at devices 900 and 200 get orders 50 and 0.
    std::stable_sort(byPlace.begin(), byPlace.end(), [&](std::size_t a, std::size_t b) {
        return layout[a].device < layout[b].device;
    });
    pieces_.resize(layout.size());
    std::int64_t order = 0;
    for (const std::size_t i : byPlace) {
        // The last extent may run past the file's end; the excess must not shift later orders.
        const std::int64_t length = std::min(layout[i].length, fileSize - layout[i].file);
        pieces_[i] = {layout[i].file, order, std::max<std::int64_t>(0, length)};
        order += pieces_[i].length;
    }
}

void LossSpread::Add(std::int64_t start, std::int64_t end, std::int64_t bytes) {
    if (end <= start || bytes <= 0)
        return;
    const double density = static_cast<double>(bytes) / static_cast<double>(end - start);
    // Finds the first piece beginning after start; the one before it holds start.
    auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), start,
                                  [](std::int64_t at, const Piece& p) { return at < p.file; });
    if (piece != pieces_.begin())
        --piece;
    for (; piece != pieces_.end() && piece->file < end; ++piece) {
        const std::int64_t from = std::max(start, piece->file);
        const std::int64_t to = std::min(end, piece->file + piece->length);
        if (from < to)
            AddInOrder(piece->order + (from - piece->file), piece->order + (to - piece->file),
                       density);
    }
}

void LossSpread::AddInOrder(std::int64_t from, std::int64_t to, double density) {
    for (std::int64_t at = from; at < to;) {
        const std::int64_t slice = std::min<std::int64_t>(at / slice_, kSlices - 1);
        // The last slice takes all that remains, which keeps the index within lost_.
        const std::int64_t stop = slice == kSlices - 1 ? to : std::min(to, (slice + 1) * slice_);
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
        // A slice of 10 bytes with 6 lost, half covered, gives 3.
        const std::int64_t covered = std::min(end, to) - std::max(start, from);
        if (covered > 0)
            within += lost_[static_cast<std::size_t>(slice)] * static_cast<double>(covered) /
                      static_cast<double>(slice_);
    }
    return static_cast<std::int64_t>(within + 0.5);
}

} // namespace test_cycle
