#include "write_behind.h"

#include "platform/clock.h"

#include <algorithm>
#include <cerrno>

namespace test_cycle {
namespace {

// Windows end on a page boundary, so that no page is dropped while half of it is still to be
// written.
constexpr std::int64_t kPage = 4096;
constexpr double kWaitSeconds = 2.0 / 60;

// Where the volume cannot start write-back on its own, the final flush does all of it.
bool Unsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ESPIPE;
}

} // namespace

WriteBehind::WriteBehind(platform::System& system, int handle)
    : system_(system), handle_(handle), lastWait_(platform::MonotonicDays()) {}

int WriteBehind::NextWindow(std::int64_t bytes) {
    const std::int64_t end = bytes / kPage * kPage;
    if (end <= windowStart_)
        return 0;
    if (const int error = system_.StartWriteBack(handle_, windowStart_, end - windowStart_)) {
        if (!Unsupported(error))
            return error;
        sending_ = false;
        return 0;
    }
    if (sentLength_ > 0) {
        if (const int error = system_.WaitWriteBack(handle_, sentStart_, sentLength_))
            return error;
        system_.DropCache(handle_, sentStart_, sentLength_);
        FollowPace(sentLength_);
    }
    sentStart_ = windowStart_;
    sentLength_ = end - windowStart_;
    windowStart_ = end;
    return 0;
}

// Between two waits the volume has taken one window, or the writer has made one when the
// volume is the faster; either way the pace of the slower of the two. The window shrinks to a
// slower pace at once but grows by a quarter at most: many volumes take a burst into a cache
// of their own at first, and a window grown to the burst's pace would hold the window's thread
// for seconds once the burst is over.
void WriteBehind::FollowPace(std::int64_t completed) {
    const double now = platform::MonotonicDays();
    const double seconds = (now - lastWait_) * 86400;
    lastWait_ = now;
    const double paced = static_cast<double>(completed) / std::max(seconds, 1e-9) * kWaitSeconds;
    const double grown = static_cast<double>(window_) * 1.25;
    window_ = std::clamp(static_cast<std::int64_t>(std::min(paced, grown)), kSmallestWindow,
                         kLargestWindow);
}

} // namespace test_cycle
