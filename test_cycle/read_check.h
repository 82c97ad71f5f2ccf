#pragma once

#include "block_stamps.h"
#include "loss_spread.h"
#include "platform/files/text.h"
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
    // About what the drive keeps, where it seems to keep less than it shows: the bytes that came
    // back as written. Given where wrong blocks hold data written further on in the file and
    // none holds data from before it, as on a drive that wraps (its writes past its real size
    // land again at its start), and where what was lost gathers at the end or the start of the
    // file (writes past the real size dropped, read back as zeros or 0xff, or refused by a file
    // system that checks its blocks). The distance between a block and the place its stamp
    // names says less: in the file it is the drive's size less whatever the file system put
    // between, and it varies where the file system filled gaps. 0: no estimate.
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

// Whether a read that failed with this error number failed on the medium (or the file system
// refused the blocks it read), so that the data after it may still be read: EIO, ENODATA (the
// block layer's medium error), EILSEQ (its integrity check), EBADMSG and EUCLEAN (a file
// system's checksum or consistency check).
bool IsMediaError(int error);

// Why a read-back that lost data fails: how many bytes could not be read and the first, how many
// did not come back as written and the first, and what the drive seems to keep of the
// driveBytes it shows (0: not known). fileSize: the bytes written. Empty where nothing was
// lost.
platform::Text LostDataReason(const ReadBackFigures& figures, std::int64_t fileSize,
                              std::int64_t driveBytes);

// Compares every transfer of the read phase, whole, with what was written at its offset: the
// stamp of every block and the buffer's own bytes, from one copy of the buffer as it was
// before any stamp went in. One pass over the data, in the read loop; a wrong block is looked
// at byte by byte only once a compare has found it. Transfers come in order from offset 0.
class ReadCheck {
public:
    // written: size bytes, the buffer as filled, kept unchanged while the check runs; every
    // write of the phase put it at a multiple of size. fileSize: the bytes written. layout:
    // where the file lies on the drive, as far as the file system tells.
    ReadCheck(const BlockStamps& stamps, const std::uint8_t* written, std::size_t size,
              std::int64_t fileSize, const std::vector<platform::FileExtent>& layout = {});

    void Check(const std::uint8_t* data, std::size_t count, std::int64_t offset);
    // Bytes from start to end could not be read, error says why; in order with the checks.
    void Unreadable(std::int64_t start, std::int64_t end, int error);
    ReadBackFigures Figures() const;

private:
    enum class Kind { Own, Misplaced, Damaged };

    bool AsWritten(const std::uint8_t* data, std::size_t count, std::int64_t offset);
    void ReadStamp(const std::uint8_t* piece, std::int64_t from, std::int64_t to,
                   std::int64_t block);
    bool SameAsWritten(const std::uint8_t* data, std::int64_t from, std::int64_t to) const;
    void CountDamaged(const std::uint8_t* piece, std::int64_t from, std::int64_t to,
                      std::int64_t block);
    void Note(std::int64_t first, std::int64_t end, std::int64_t bytes);
    bool LossGathersAtAnEnd(const ReadBackFigures& figures) const;

    const BlockStamps& stamps_;
    const std::uint8_t* written_;
    std::int64_t size_;
    std::int64_t fileSize_;
    ReadBackFigures figures_;
    LossSpread spread_;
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
