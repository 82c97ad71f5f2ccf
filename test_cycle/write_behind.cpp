#include "write_behind.h"

#include "page.h"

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

WriteBehind::WriteBehind(platform::System& system, int handle, std::function<void()> idle)
    : system_(system), handle_(handle), idle_(std::move(idle)), dropped_(system, handle) {}

int WriteBehind::NextWindow(std::int64_t bytes) {
    const std::int64_t end = PageStart(bytes);
    if (end <= windowStart_)
        return 0;
    if (const int error = system_.StartWriteBack(handle_, windowStart_, end - windowStart_)) {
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
        if (const int error = system_.StartWriteBack(handle_, windowStart_, bytes - windowStart_))
            return Unsupported(error) ? 0 : error;
    return Wait(sentStart_, bytes - sentStart_);
}

int WriteBehind::Wait(std::int64_t offset, std::int64_t length) {
    const std::int64_t piece = std::max(PageStart(pace_.Window() / kPiecesPerWindow), kPage);
    for (std::int64_t done = 0; done < length; done += piece) {
        if (done > 0 && idle_)
            idle_();
        if (const int error =
                system_.WaitWriteBack(handle_, offset + done, std::min(piece, length - done)))
            return error;
    }
    return 0;
}

} // namespace test_cycle
