#pragma once

namespace platform {

// A reading of the monotonic clock in days, the unit the tool keeps times in. Only
// differences of two readings mean anything; unlike the wall clock they never jump.
double MonotonicDays();

// The same clock, read cheaply at a resolution of a few milliseconds: for pacing work that
// runs once per transfer, never for timing it.
double CoarseMonotonicDays();

} // namespace platform
