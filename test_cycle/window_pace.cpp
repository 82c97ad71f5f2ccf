#include "window_pace.h"

#include "platform/files/clock.h"

#include <algorithm>

namespace test_cycle {
namespace {

constexpr double kWaitSeconds = 2.0 / 60;

std::int64_t Bounded(double window) {
    return std::clamp(static_cast<std::int64_t>(window), WindowPace::kSmallest,
                      WindowPace::kLargest);
}

} // namespace

WindowPace::WindowPace(std::int64_t window)
    : window_(Bounded(static_cast<double>(window))), last_(platform::MonotonicDays()) {}

// Between two calls the volume has moved one window, or the program has when the volume is
// the faster; either way the pace of the slower of the two. The window shrinks to a slower
// pace at once but grows by a quarter at most: many volumes take a burst into a cache of
// their own at first, and a window grown to the burst's pace would hold the cycle's thread
// for seconds once the burst is over.
void WindowPace::Completed(std::int64_t completed) {
    const double now = platform::MonotonicDays();
    const double seconds = std::max((now - last_) * 86400, 1e-9);
    last_ = now;
    const double paced = static_cast<double>(completed) / seconds * kWaitSeconds;
    window_ = Bounded(std::min(paced, static_cast<double>(window_) * 1.25));
}

} // namespace test_cycle
