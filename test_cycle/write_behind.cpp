#include "write_behind.h"

#include "page.h"
#include "platform/files/clock.h"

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
    : system_(system), handle_(handle), idle_(std::move(idle)), dropBehind_(system, handle),
      dropped_(
          [this](std::int64_t, std::int64_t to) {
              dropBehind_.Before(to);
              return 0;
          },
          true),
      started_([this](std::int64_t from,
                      std::int64_t to) { return system_.StartWriteBack(handle_, from, to - from); },
               false) {}

int WriteBehind::NextWindow(std::int64_t bytes) {
    const std::int64_t end = PageStart(bytes);
    if (end <= windowStart_)
        return 0;
    if (const int error = Start(end)) {
        if (!Unsupported(error))
            return error;
        sending_ = false;
        return 0;
    }
    if (sentLength_ > 0) {
        if (const int error = Wait(sentStart_, sentLength_))
            return error;
        dropped_.To(sentStart_ + sentLength_);
        pace_.Completed(sentLength_);
    }
    sentStart_ = windowStart_;
    sentLength_ = end - windowStart_;
    windowStart_ = end;
    return 0;
}

int WriteBehind::Finish(std::int64_t bytes) {
    dropped_.Wait();
    if (!sending_ || bytes <= sentStart_)
        return 0;
    if (const int error = Start(bytes))
        return Unsupported(error) ? 0 : error;
    const int waited = Wait(sentStart_, bytes - sentStart_);
    const int started = started_.Wait();
    return waited != 0 ? waited : Unsupported(started) ? 0 : started;
}

int WriteBehind::Start(std::int64_t end) {
    if (windowStart_ == 0)
        return started_.InLine(end);
    started_.To(end);
    return started_.TakeError();
}

int WriteBehind::Wait(std::int64_t offset, std::int64_t length) {
    std::int64_t piece = std::max(PageStart(pace_.Window() / kPiecesPerWindow), kPage);
    for (std::int64_t done = 0; done < length;) {
        if (done > 0 && idle_)
            idle_();
        const std::int64_t part = std::min(piece, length - done);
        const double start = platform::MonotonicDays();
        if (const int error = system_.WaitWriteBack(handle_, offset + done, part))
            return error;
        done += part;
        // The volume has slowed since the window was made for its pace, as a drive's does
        // when its own cache has filled: the pieces shrink to its new pace, so that the window
        // is still handled about once a frame. A piece taken at once, as where the writing and not
        // the volume sets the pace, doubles: the next takes half a frame at most.
        const double seconds = (platform::MonotonicDays() - start) * 86400;
        if (seconds > kPieceSeconds)
            piece = std::max(kPage, PageStart(static_cast<std::int64_t>(static_cast<double>(part) *
                                                                        kPieceSeconds / seconds)));
        else if (seconds < kPieceSeconds / 4 && part == piece)
            piece *= 2;
    }
    return 0;
}

} // namespace test_cycle
