#include "block_stamps.h"

#include <algorithm>
#include <cstring>

namespace test_cycle {
namespace {

// A bijection of 64-bit values that spreads every input bit over the output.
std::uint64_t Mix(std::uint64_t value) {
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9u;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebu;
    return value ^ (value >> 31);
}

// The multiplicative inverse of an odd number, modulo 2^64 (Newton's iteration).
constexpr std::uint64_t Inverse(std::uint64_t odd) {
    std::uint64_t inverse = odd;
    for (int i = 0; i < 5; ++i)
        inverse *= 2 - odd * inverse;
    return inverse;
}

// Undoes value ^= value >> shift.
std::uint64_t UnshiftXor(std::uint64_t value, int shift) {
    for (int done = shift; done < 64; done *= 2)
        value ^= value >> done;
    return value;
}

std::uint64_t Unmix(std::uint64_t value) {
    value = UnshiftXor(value, 31) * Inverse(0x94d049bb133111ebu);
    value = UnshiftXor(value, 27) * Inverse(0xbf58476d1ce4e5b9u);
    return UnshiftXor(value, 30);
}

// Calls visit(block, position in the transfer, position in the stamp, length) for each part
// of a stamp that count bytes at offset cover.
template <typename Visit> void ForEachStamp(std::size_t count, std::int64_t offset, Visit visit) {
    const std::int64_t end = offset + static_cast<std::int64_t>(count);
    for (std::int64_t block = offset / BlockStamps::kBlock * BlockStamps::kBlock; block < end;
         block += BlockStamps::kBlock) {
        const std::int64_t from = std::max(block, offset);
        const std::int64_t to = std::min(block + BlockStamps::kStampBytes, end);
        if (from < to)
            visit(block, static_cast<std::size_t>(from - offset),
                  static_cast<std::size_t>(from - block), static_cast<std::size_t>(to - from));
    }
}

} // namespace

BlockStamps::Words BlockStamps::WordsOf(std::int64_t block) const {
    const auto offset = static_cast<std::uint64_t>(block);
    return {Mix(offset ^ key_[0]), Mix(offset + key_[1])};
}

BlockStamps::Bytes BlockStamps::StampOf(std::int64_t block) const {
    const Words words = WordsOf(block);
    Bytes stamp;
    std::memcpy(stamp.data(), words.data(), stamp.size());
    return stamp;
}

bool BlockStamps::IsStampOf(const std::uint8_t* bytes, std::int64_t block) const {
    Words words;
    std::memcpy(words.data(), bytes, sizeof words);
    return words == WordsOf(block);
}

void BlockStamps::Stamp(std::uint8_t* buffer, std::size_t count, std::int64_t offset) {
    // Where in the buffer stamps go depends only on the offset within a block and the count:
    // with buffers of whole blocks it never changes.
    const std::int64_t phase = offset % kBlock;
    if (phase != keptPhase_ || count != keptCount_) {
        for (const Kept& kept : kept_)
            std::memcpy(buffer + kept.position, kept.bytes.data(), kept.length);
        kept_.clear();
        ForEachStamp(count, offset, [&](std::int64_t, std::size_t at, std::size_t, std::size_t n) {
            Kept kept{at, n, {}};
            std::memcpy(kept.bytes.data(), buffer + at, n);
            kept_.push_back(kept);
        });
        keptPhase_ = phase;
        keptCount_ = count;
    }
    ForEachStamp(count, offset,
                 [&](std::int64_t block, std::size_t at, std::size_t from, std::size_t n) {
                     std::memcpy(buffer + at, StampOf(block).data() + from, n);
                 });
}

std::optional<std::int64_t> BlockStamps::BlockNamed(const Bytes& stamp) const {
    Words words;
    std::memcpy(words.data(), stamp.data(), sizeof words);
    const auto block = static_cast<std::int64_t>(Unmix(words[0]) ^ key_[0]);
    if (block < 0 || block % kBlock != 0 || WordsOf(block) != words)
        return std::nullopt;
    return block;
}

} // namespace test_cycle
