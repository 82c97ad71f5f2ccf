#include "file_reader.h"

#include "page.h"
#include "read_ahead.h"
#include "read_check.h"

#include <algorithm>
#include <cerrno>

namespace test_cycle {
namespace {

constexpr std::int64_t kBlock = FileReader::kBlock;

std::int64_t BlockStart(std::int64_t offset) {
    return offset / kBlock * kBlock;
}

// The end of the largest page the cache makes that holds offset.
std::int64_t LargePageEnd(std::int64_t offset) {
    return (offset / DropBehind::kLargestPage + 1) * DropBehind::kLargestPage;
}

} // namespace

FileReader::FileReader(platform::System& system, int handle, std::int64_t fileSize,
                       std::uint8_t* buffer, std::size_t size, ReadCheck& check, bool compare,
                       ReadAhead& ahead)
    : system_(system), handle_(handle), fileSize_(fileSize), buffer_(buffer),
      size_(static_cast<std::int64_t>(size)), check_(check), compare_(compare), ahead_(ahead),
      largestSkip_(std::max<std::int64_t>(16 * kBlock, BlockStart(fileSize / 64))) {
    ended_ = fileSize_ <= 0;
}

std::int64_t FileReader::Next() {
    switch (mode_) {
    case Mode::Plain:
        return ReadPlain();
    case Mode::Blocks:
        return ReadBlock();
    case Mode::Halving:
        Halve();
        return 0;
    }
    return 0;
}

std::int64_t FileReader::ReadPlain() {
    const ssize_t moved = system_.Read(handle_, buffer_, static_cast<std::size_t>(size_));
    if (moved > 0) {
        Deliver(buffer_, moved);
        ahead_.Read(position_);
        return moved;
    }
    if (moved == 0 || !IsMediaError(errno)) {
        End(moved == 0 ? 0 : errno);
        return 0;
    }
    // The failed transfer and the largest page the cache makes around it: a plain read of any
    // of it would fail again on that page, and read all of the page from the drive to do so.
    mode_ = Mode::Blocks;
    blocksUntil_ = std::min(fileSize_, std::max(position_ + size_, LargePageEnd(position_)));
    if (!scratch_)
        scratch_ = system_.Allocate(static_cast<std::size_t>(kLargestTry));
    return 0;
}

// Good data around a bad block is read in pieces as large as the last try that went well
// allows, doubling after each, halved after each failure down to the one block that fails: a
// large page that fails for one bad block costs a few failed tries, not one try a block.
std::int64_t FileReader::ReadBlock() {
    const std::int64_t block = BlockStart(position_);
    const std::int64_t length =
        runStart_ >= 0 ? kBlock
                       : std::clamp(BlockStart(blocksUntil_ + kBlock - 1) - block, kBlock, try_);
    const ssize_t moved =
        system_.ReadDirect(handle_, scratch_.get(), static_cast<std::size_t>(length), block);
    if (moved < 0) {
        if (!IsMediaError(errno))
            End(errno);
        else if (length > kBlock)
            try_ = BlockStart(length / 2);
        else
            Failed(errno, std::min(block + kBlock, fileSize_));
        return 0;
    }
    const std::int64_t got = std::min(block + moved, fileSize_) - position_;
    if (got <= 0) {
        CloseRun(position_);
        End(0);
        return 0;
    }
    if (runStart_ >= 0 && block > failedEnd_) {
        // Good again after a skip: where the bad stretch ends lies between.
        low_ = failedEnd_;
        high_ = block;
        mode_ = Mode::Halving;
        return 0;
    }
    CloseRun(position_);
    Deliver(scratch_.get() + (position_ - block), got);
    try_ = std::min(kLargestTry, 2 * length);
    if (position_ >= blocksUntil_ && !ended_) {
        mode_ = Mode::Plain;
        if (const int error = system_.Seek(handle_, position_))
            End(error);
        ahead_.Skipped(position_);
    }
    return got;
}

void FileReader::Halve() {
    const std::int64_t middle = BlockStart(low_ + (high_ - low_) / 2);
    const ssize_t moved = system_.ReadDirect(handle_, scratch_.get(), kBlock, middle);
    if (moved < 0 && !IsMediaError(errno)) {
        End(errno);
        return;
    }
    if (moved > 0)
        high_ = middle;
    else
        low_ = middle + kBlock;
    if (low_ < high_)
        return;
    CloseRun(high_);
    position_ = high_;
    try_ = kBlock;
    mode_ = Mode::Blocks;
}

void FileReader::Failed(int error, std::int64_t end) {
    if (runStart_ < 0) {
        runStart_ = position_;
        runError_ = error;
    }
    failedEnd_ = end;
    ++failures_;
    const std::int64_t skip =
        failures_ < 2 ? 0 : std::min(largestSkip_, kBlock << std::min(failures_ - 2, 40));
    position_ = std::min(fileSize_, end + skip);
    blocksUntil_ = std::min(fileSize_, std::max(blocksUntil_, LargePageEnd(position_)));
    if (position_ >= fileSize_) {
        CloseRun(fileSize_);
        End(0);
    }
}

void FileReader::CloseRun(std::int64_t end) {
    if (runStart_ < 0)
        return;
    check_.Unreadable(runStart_, end, runError_);
    runStart_ = -1;
    failures_ = 0;
}

void FileReader::Deliver(const std::uint8_t* data, std::int64_t count) {
    if (compare_)
        check_.Check(data, static_cast<std::size_t>(count), position_);
    position_ += count;
    if (position_ >= fileSize_)
        End(0);
}

void FileReader::End(int error) {
    ended_ = true;
    if (error_ == 0)
        error_ = error;
}

void FileReader::Finish() {
    if (mode_ == Mode::Halving)
        position_ = high_;
    CloseRun(position_);
}

} // namespace test_cycle
