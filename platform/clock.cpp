/*
 * Turns the monotonic clock's seconds and nanoseconds into one count of days.
 */
#include "clock.h"

#include <ctime>

namespace platform {

double MonotonicDays() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9) / 86400.0;
}

} // namespace platform
