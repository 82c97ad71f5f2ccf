#include "read_check.h"

#include "size_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace test_cycle {
namespace {

constexpr std::int64_t kBlock = BlockStamps::kBlock;
constexpr std::int64_t kStampBytes = BlockStamps::kStampBytes;

} // namespace

bool IsMediaError(int error) {
    return error == EIO || error == ENODATA || error == EILSEQ || error == EBADMSG ||
           error == EUCLEAN;
}

platform::Text LostDataReason(const ReadBackFigures& figures, std::int64_t fileSize,
                              std::int64_t driveBytes) {
    // Every combination is a sentence of its own, so that a translator sees it whole. Rows:
    // unreadable, wrong, both; columns: no estimate, the drive's size known, not known. Each
    // ends on a word or a digit, so that the message takes its period.
    static const platform::Pattern kReasons[3][3] = {
        {TDS_TEXT("test_cycle", "%1 of %2 could not be read (%3), the first at %4"),
         TDS_TEXT("test_cycle", "%1 of %2 could not be read (%3), the first at %4; the drive "
                                "seems to keep only about %5 of the %6 it shows"),
         TDS_TEXT("test_cycle", "%1 of %2 could not be read (%3), the first at %4; the drive "
                                "seems to keep only about %5 of what it shows")},
        {TDS_TEXT("test_cycle", "%1 of %2 did not come back as written, the first at %3"),
         TDS_TEXT("test_cycle", "%1 of %2 did not come back as written, the first at %3; the "
                                "drive seems to keep only about %4 of the %5 it shows"),
         TDS_TEXT("test_cycle", "%1 of %2 did not come back as written, the first at %3; the "
                                "drive seems to keep only about %4 of what it shows")},
        {TDS_TEXT("test_cycle", "%1 of %2 could not be read (%3), the first at %4. %5 of %6 did "
                                "not come back as written, the first at %7"),
         TDS_TEXT("test_cycle", "%1 of %2 could not be read (%3), the first at %4. %5 of %6 did "
                                "not come back as written, the first at %7; the drive seems to "
                                "keep only about %8 of the %9 it shows"),
         TDS_TEXT("test_cycle", "%1 of %2 could not be read (%3), the first at %4. %5 of %6 did "
                                "not come back as written, the first at %7; the drive seems to "
                                "keep only about %8 of what it shows")},
    };
    const bool unreadable = figures.unreadable > 0;
    const bool wrong = figures.Wrong() > 0;
    if (!unreadable && !wrong)
        return {};
    std::vector<platform::Text> parts;
    if (unreadable)
        parts.insert(parts.end(),
                     {SizeWithBytes(figures.unreadable), SizeText(fileSize),
                      std::strerror(figures.unreadableError), Offset(figures.firstUnreadable)});
    if (wrong)
        parts.insert(parts.end(), {SizeWithBytes(figures.Wrong()), SizeText(figures.checked),
                                   Offset(figures.firstWrong)});
    int kept = 0;
    if (figures.keptEstimate > 0) {
        parts.push_back(SizeWithBytes(figures.keptEstimate));
        kept = driveBytes > 0 ? 1 : 2;
        if (driveBytes > 0)
            parts.push_back(DriveSizeText(driveBytes));
    }
    const int lost = unreadable && wrong ? 2 : wrong ? 1 : 0;
    return {kReasons[lost][kept], std::move(parts)};
}

ReadCheck::ReadCheck(const BlockStamps& stamps, const std::uint8_t* written, std::size_t size,
                     std::int64_t fileSize, const std::vector<platform::FileExtent>& layout)
    : stamps_(stamps), written_(written), size_(static_cast<std::int64_t>(size)),
      fileSize_(fileSize), spread_(fileSize, layout) {}

void ReadCheck::Check(const std::uint8_t* data, std::size_t count, std::int64_t offset) {
    figures_.checked += static_cast<std::int64_t>(count);
    if (AsWritten(data, count, offset))
        return;
    const std::int64_t end = offset + static_cast<std::int64_t>(count);
    for (std::int64_t block = offset / kBlock * kBlock; block < end; block += kBlock) {
        const std::int64_t from = std::max(block, offset);
        const std::int64_t to = std::min(block + kBlock, end);
        const std::uint8_t* piece = data + (from - offset);
        if (from < block + kStampBytes)
            ReadStamp(piece, from, to, block);
        const Kind kind = current_.block == block ? current_.kind : Kind::Own;
        if (kind == Kind::Misplaced) {
            figures_.misplaced += to - from;
            (current_.namesLater ? namingLater_ : namingEarlier_) += to - from;
            Note(from, to, to - from);
            continue;
        }
        // The stamp's bytes were compared as it was read; the rest is the buffer's.
        const std::int64_t rest = std::min(std::max(from, block + kStampBytes), to);
        if (kind == Kind::Own && SameAsWritten(piece + (rest - from), rest, to))
            continue;
        CountDamaged(piece, from, to, block);
    }
}

// The way nearly every transfer goes: whole stamps, each this block's own, and between them the
// buffer's bytes, one compare a block. False when a transfer is not quite that, whatever the
// reason; the block by block way then tells what it is.
bool ReadCheck::AsWritten(const std::uint8_t* data, std::size_t count, std::int64_t offset) {
    const std::int64_t end = offset + static_cast<std::int64_t>(count);
    const std::int64_t at = offset % size_;
    const bool carried = current_.kind != Kind::Own && current_.block + kBlock > offset;
    if (carried || at + static_cast<std::int64_t>(count) > size_)
        return false;
    const std::int64_t within = offset % kBlock;
    if (within > 0 && within < kStampBytes)
        return false;
    const std::uint8_t* expected = written_ + at;
    std::int64_t position = offset; // compared up to here
    std::int64_t block = (offset + kBlock - 1) / kBlock * kBlock;
    for (; block < end; block += kBlock) {
        if (block + kStampBytes > end ||
            std::memcmp(data + (position - offset), expected + (position - offset),
                        static_cast<std::size_t>(block - position)) != 0 ||
            !stamps_.IsStampOf(data + (block - offset), block))
            return false;
        position = block + kStampBytes;
    }
    if (std::memcmp(data + (position - offset), expected + (position - offset),
                    static_cast<std::size_t>(end - position)) != 0)
        return false;
    if (block > offset)
        current_ = {block - kBlock, Kind::Own, {}};
    return true;
}

// A stamp's kind is known once all of it that the file holds has come: in a whole stamp of
// another place, that place; a part that differs from this block's own is damage.
void ReadCheck::ReadStamp(const std::uint8_t* piece, std::int64_t from, std::int64_t to,
                          std::int64_t block) {
    if (current_.block != block)
        current_ = {block, Kind::Own, {}};
    const std::int64_t end = std::min(block + kStampBytes, to);
    std::memcpy(current_.seen.data() + (from - block), piece, static_cast<std::size_t>(end - from));
    if (current_.kind != Kind::Own)
        return;
    const BlockStamps::Bytes own = stamps_.StampOf(block);
    if (std::memcmp(current_.seen.data(), own.data(), static_cast<std::size_t>(end - block)) == 0)
        return;
    current_.kind = Kind::Damaged;
    if (end - block < kStampBytes)
        return;
    const std::optional<std::int64_t> named = stamps_.BlockNamed(current_.seen);
    if (!named || *named >= fileSize_)
        return;
    current_.kind = Kind::Misplaced;
    current_.namesLater = *named > block;
}

// Byte position p of the file holds the buffer's byte p % size, but for the stamps.
bool ReadCheck::SameAsWritten(const std::uint8_t* data, std::int64_t from, std::int64_t to) const {
    while (from < to) {
        const std::int64_t at = from % size_;
        const std::int64_t length = std::min(to - from, size_ - at);
        if (std::memcmp(data, written_ + at, static_cast<std::size_t>(length)) != 0)
            return false;
        data += length;
        from += length;
    }
    return true;
}

void ReadCheck::CountDamaged(const std::uint8_t* piece, std::int64_t from, std::int64_t to,
                             std::int64_t block) {
    std::int64_t count = 0, first = -1, last = -1;
    // Runs of the file against what was written there: the stamp, then the buffer's bytes.
    const auto compare = [&](std::int64_t start, std::int64_t end, const std::uint8_t* expected) {
        for (std::int64_t at = start; at < end; ++at) {
            if (piece[at - from] == expected[at - start])
                continue;
            ++count;
            if (first < 0)
                first = at;
            last = at;
        }
    };
    const std::int64_t rest = std::min(std::max(from, block + kStampBytes), to);
    if (from < rest) {
        const BlockStamps::Bytes own = stamps_.StampOf(block);
        compare(from, rest, own.data() + (from - block));
    }
    for (std::int64_t start = rest; start < to;) {
        const std::int64_t at = start % size_;
        const std::int64_t end = std::min(to, start + size_ - at);
        compare(start, end, written_ + at);
        start = end;
    }
    if (count == 0)
        return;
    figures_.damaged += count;
    Note(first, last + 1, count);
}

void ReadCheck::Unreadable(std::int64_t start, std::int64_t end, int error) {
    if (end <= start)
        return;
    if (figures_.firstUnreadable < 0) {
        figures_.firstUnreadable = start;
        figures_.unreadableError = error;
    }
    figures_.unreadable += end - start;
    figures_.unreadableRanges.Add(start, end);
    spread_.Add(start, end, end - start);
}

void ReadCheck::Note(std::int64_t first, std::int64_t end, std::int64_t bytes) {
    if (figures_.firstWrong < 0)
        figures_.firstWrong = first;
    figures_.lastWrong = end - 1;
    figures_.ranges.Add(first, end);
    spread_.Add(first, end, bytes);
}

// A few lost blocks at one end are a bad spot, not a drive that keeps less: what is lost must
// be a sizeable part of a file read to its end, at least two thirds of it in a stretch at either
// end of the file's places on the drive, and lost there far more densely than elsewhere. Not
// all of it: btrfs on a drive that wraps also refuses blocks whose checksums the wrap
// overwrote, wherever they lie (28 % of its losses on a 512 MiB drive keeping 384).
bool ReadCheck::LossGathersAtAnEnd(const ReadBackFigures& figures) const {
    const std::int64_t lost = figures.Lost();
    if (figures.checked + figures.unreadable < fileSize_ ||
        lost < std::max<std::int64_t>(1 << 20, fileSize_ / 64))
        return false;
    const std::int64_t span = std::min(fileSize_, lost + lost / 8);
    const auto gathered = [&](std::int64_t within) {
        const double inside = static_cast<double>(within) / static_cast<double>(span);
        const double outside = span < fileSize_ ? static_cast<double>(lost - within) /
                                                      static_cast<double>(fileSize_ - span)
                                                : 0;
        return 3 * within >= 2 * lost && inside >= 4 * outside;
    };
    return gathered(spread_.Within(fileSize_ - span, fileSize_)) ||
           gathered(spread_.Within(0, span));
}

ReadBackFigures ReadCheck::Figures() const {
    ReadBackFigures figures = figures_;
    // A drive that wraps gives back data written further on, nearly all of it: where the file
    // system fills gaps near the drive's start with the file's end, a little names earlier
    // places too. Blocks swapped name as much of each.
    if (namingLater_ > 2 * namingEarlier_ || LossGathersAtAnEnd(figures))
        figures.keptEstimate = figures.checked - figures.Wrong();
    return figures;
}

} // namespace test_cycle
