#pragma once

#include <cstdint>

namespace probe {

// What one probe did and found.
struct ProbeFigures {
    std::int64_t freeBytes = 0;     // the free space the probe took and spread its stamps over
    std::int64_t driveBytes = 0;    // the size the drive shows; 0 when not known
    std::int64_t step = 0;          // the spread stamps' distance on the drive
    std::int64_t denseBytes = 0;    // of the file's lowest places, written whole
    std::int64_t stampsWritten = 0; // spread and narrowing stamps, a 4 KiB block each
    std::int64_t stampsWrong = 0;
    std::int64_t denseWrongBytes = 0;
    std::int64_t bytesWritten = 0; // all of it: the dense part, stamps, writes past the cache
    // About what the drive keeps, where it keeps less than it shows; 0: no sign of it.
    std::int64_t keptEstimate = 0;
    // Where a counterfeit's real size lies, as narrow as the file's places let the probe tell:
    // more than keptAbove, at most keptAtMost. Both the estimate where it is exact.
    std::int64_t keptAbove = 0;
    std::int64_t keptAtMost = 0;
    double seconds = 0; // from the first call to the file given back

    bool Counterfeit() const { return keptEstimate > 0; }
};

} // namespace probe
