#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace test_cycle {

// Marks where each 4 KiB block of the test file belongs: its first kStampBytes carry a stamp
// made of the block's offset and a key drawn for the cycle, so that no two places and no two
// cycles share one. A block read back from elsewhere (a drive that keeps less than it shows
// writes past its real size over its start), zeros, stale or another cycle's data then show
// for what they are, whatever the buffer's own bytes, and a stamp of this cycle names the
// place its block was written to.
class BlockStamps {
public:
    static constexpr std::int64_t kBlock = 4096;
    static constexpr std::int64_t kStampBytes = 16;

    using Key = std::array<std::uint64_t, 2>;
    using Bytes = std::array<std::uint8_t, kStampBytes>;
    explicit BlockStamps(Key key) : key_(key) {}

    // Stamps, in place, the blocks that a transfer of count bytes of buffer at file offset
    // offset covers. Bytes that an earlier call stamped and this one does not are put back as
    // they were, so that the rest of the file stays the buffer's bytes.
    void Stamp(std::uint8_t* buffer, std::size_t count, std::int64_t offset);

    // The stamp of the block at offset block.
    Bytes StampOf(std::int64_t block) const;
    // Whether the kStampBytes at bytes are the stamp of the block at offset block.
    bool IsStampOf(const std::uint8_t* bytes, std::int64_t block) const;
    // The offset of the block whose stamp a whole stamp's bytes are; nothing when they are no
    // stamp of this cycle.
    std::optional<std::int64_t> BlockNamed(const Bytes& stamp) const;

private:
    using Words = std::array<std::uint64_t, 2>;
    Words WordsOf(std::int64_t block) const;

    // The buffer's own bytes where the last layout of stamps went.
    struct Kept {
        std::size_t position;
        std::size_t length;
        Bytes bytes;
    };

    Key key_;
    std::vector<Kept> kept_;
    std::int64_t keptPhase_ = -1; // the layout kept: offset within a block, and count
    std::size_t keptCount_ = 0;
};

} // namespace test_cycle
