/*
 * Reads a system clock as days of 86400 seconds; the two public functions differ only in the clock
 * they pass on.
 */
#include "clock.h"

#include <ctime>

namespace platform {
namespace {

double Days(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9) / 86400.0;
}

} // namespace

double MonotonicDays() {
    return Days(CLOCK_MONOTONIC);
}

double CoarseMonotonicDays() {
    return Days(CLOCK_MONOTONIC_COARSE);
}

} // namespace platform
