#include "write_behind.h"

#include "page.h"
#include "platform/clock.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace test_cycle {
namespace {

// Where the volume cannot start write-back on its own, the final flush does all of it.
bool Unsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ESPIPE;
}

} // namespace

// A wait goes in this many pieces of a window: a piece lasts a few milliseconds at the pace
// the window was made for.
constexpr std::int64_t kPiecesPerWindow = 8;
// The longest a piece should take: half a display frame.
constexpr double kPieceSeconds = 1.0 / 120;

WriteBehind::WriteBehind(platform::System& system, int handle, std::function<void()> idle)
    : system_(system), handle_(handle), idle_(std::move(idle)), dropped_(system, handle) {}

int WriteBehind::NextWindow(std::int64_t bytes) {
    const std::int64_t end = PageStart(bytes);
    if (end <= windowStart_)
        return 0;
    if (const int error = Start(windowStart_, end - windowStart_)) {
        if (!Unsupported(error))
            return error;
        sending_ = false;
        return 0;
    }
    if (sentLength_ > 0) {
        if (const int error = Wait(sentStart_, sentLength_))
            return error;
        dropped_.Before(sentStart_ + sentLength_);
        pace_.Completed(sentLength_);
    }
    sentStart_ = windowStart_;
    sentLength_ = end - windowStart_;
    windowStart_ = end;
    return 0;
}

int WriteBehind::Finish(std::int64_t bytes) {
    if (!sending_ || bytes <= sentStart_)
        return 0;
    if (bytes > windowStart_)
        if (const int error = Start(windowStart_, bytes - windowStart_))
            return Unsupported(error) ? 0 : error;
    return Wait(sentStart_, bytes - sentStart_);
}

int WriteBehind::Wait(std::int64_t offset, std::int64_t length) {
    return InPieces(offset, length, &platform::System::WaitWriteBack);
}

int WriteBehind::Start(std::int64_t offset, std::int64_t length) {
    return InPieces(offset, length, &platform::System::StartWriteBack);
}

int WriteBehind::InPieces(std::int64_t offset, std::int64_t length,
                          int (platform::System::*step)(int, std::int64_t, std::int64_t)) {
    std::int64_t piece = std::max(PageStart(pace_.Window() / kPiecesPerWindow), kPage);
    for (std::int64_t done = 0; done < length;) {
        if (done > 0 && idle_)
            idle_();
        const std::int64_t part = std::min(piece, length - done);
        const double start = platform::MonotonicDays();
        if (const int error = (system_.*step)(handle_, offset + done, part))
            return error;
        done += part;
        // The volume has slowed since the window was made for its pace, as a drive's does
        // when its own cache has filled: the pieces shrink to its new pace, so that the window
        // is still handled about once a frame. Starting write-back waits too, once the
        // device's queue is full.
        const double seconds = (platform::MonotonicDays() - start) * 86400;
        if (seconds > kPieceSeconds)
            piece = std::max(kPage, PageStart(static_cast<std::int64_t>(static_cast<double>(part) *
                                                                        kPieceSeconds / seconds)));
    }
    return 0;
}

} // namespace test_cycle
