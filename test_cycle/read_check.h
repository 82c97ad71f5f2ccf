#pragma once

#include "block_stamps.h"
#include "wrong_ranges.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace test_cycle {

// What the read phase found when it compared what came back with what was written.
struct ReadBackFigures {
    std::int64_t checked = 0; // bytes compared
    // Bytes of blocks whose stamp names another place of this cycle's file: a drive that wraps,
    // or blocks written to or read from the wrong place. Such a block counts whole, even where
    // its bytes are the same as those written in its place (the buffer repeats).
    std::int64_t misplaced = 0;
    // Bytes that differ from what was written in every other block: zeros, other bytes, stale
    // data, another cycle's.
    std::int64_t damaged = 0;
    std::int64_t firstWrong = -1; // the first byte counted wrong; -1: none
    std::int64_t lastWrong = -1;
    // Where wrong blocks hold data written further on in the file and none holds data from
    // before it, as a drive does that wraps (its writes past its real size land again at its
    // start): the bytes that came back as written, about what the drive keeps. The distance
    // between a block and the place its stamp names is the drive's size on the device, but in
    // the file it is that less whatever the file system put between, and it varies where the
    // file system filled gaps: on ext4 on a 48 MiB drive showing 64 MiB it came out between 5
    // and 40 MiB, while what came back was 44 MB. 0: no estimate.
    std::int64_t keptEstimate = 0;
    WrongRanges ranges;
    // Bytes the volume refused to give back (a media error, or a block the file system
    // refused), and the stretches skipped past such bytes, which were not tried.
    std::int64_t unreadable = 0;
    std::int64_t firstUnreadable = -1; // -1: none
    int unreadableError = 0;           // the system's reason for the first; 0: none
    WrongRanges unreadableRanges;

    std::int64_t Wrong() const { return misplaced + damaged; }
    // What did not come back as written, read or not.
    std::int64_t Lost() const { return Wrong() + unreadable; }
};

// Why a read-back with wrong data fails: how many bytes did not come back as written, the
// first, and what a drive that wraps seems to keep.
std::string WrongDataReason(const ReadBackFigures& figures);

// Compares every transfer of the read phase, whole, with what was written at its offset: the
// stamp of every block and the buffer's own bytes, from one copy of the buffer as it was
// before any stamp went in. One pass over the data, in the read loop; a wrong block is looked
// at byte by byte only once a compare has found it. Transfers come in order from offset 0.
class ReadCheck {
public:
    // written: size bytes, the buffer as filled, kept unchanged while the check runs; every
    // write of the phase put it at a multiple of size. fileSize: the bytes written.
    ReadCheck(const BlockStamps& stamps, const std::uint8_t* written, std::size_t size,
              std::int64_t fileSize);

    void Check(const std::uint8_t* data, std::size_t count, std::int64_t offset);
    ReadBackFigures Figures() const;

private:
    enum class Kind { Own, Misplaced, Damaged };

    bool AsWritten(const std::uint8_t* data, std::size_t count, std::int64_t offset);
    void ReadStamp(const std::uint8_t* piece, std::int64_t from, std::int64_t to,
                   std::int64_t block);
    bool SameAsWritten(const std::uint8_t* data, std::int64_t from, std::int64_t to) const;
    void CountDamaged(const std::uint8_t* piece, std::int64_t from, std::int64_t to,
                      std::int64_t block);
    void Note(std::int64_t first, std::int64_t end);

    const BlockStamps& stamps_;
    const std::uint8_t* written_;
    std::int64_t size_;
    std::int64_t fileSize_;
    ReadBackFigures figures_;
    // The block whose stamp was read last, and what its stamp says.
    struct Current {
        std::int64_t block = -1;
        Kind kind = Kind::Own;
        BlockStamps::Bytes seen{};
        bool namesLater = false; // a misplaced block's stamp names a place further on
    } current_;
    // Misplaced bytes whose block holds data of a place further on in the file, and before it.
    std::int64_t namingLater_ = 0;
    std::int64_t namingEarlier_ = 0;
};

} // namespace test_cycle
