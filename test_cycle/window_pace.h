#pragma once

#include <cstdint>

namespace test_cycle {

// The size of the windows in which a phase's data goes to the volume or comes from it. It
// follows the volume's pace, so that waiting for one window lasts about two display frames.
class WindowPace {
public:
    static constexpr std::int64_t kSmallest = 256 << 10;
    static constexpr std::int64_t kLargest = 64 << 20;

    explicit WindowPace(std::int64_t window = kSmallest);

    std::int64_t Window() const { return window_; }

    // The volume has moved completed bytes since the last call, or since the pace was made.
    void Completed(std::int64_t completed);

private:
    std::int64_t window_;
    double last_; // days, monotonic
};

} // namespace test_cycle
