#pragma once

#include "test_cycle/rate_profile.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace chart {

// A stretch of the file moved at one rate: from byte start to byte end in seconds.
struct RateSegment {
    std::int64_t start = 0;
    std::int64_t end = 0;
    double seconds = 0;

    double BytesPerSecond() const { return static_cast<double>(end - start) / seconds; }
};

// The stretches between consecutive points of a profile, the first from (0, 0). Every segment
// has bytes and time: the time of a point that moved no bytes (the flush that ends a write
// phase) counts to the stretch before it, and the bytes of a point that took no time to the
// stretch after it, or, at the end, to the one before. A profile that moved no bytes, or took
// no time at all, has no segments.
std::vector<RateSegment> RateSegments(const std::vector<test_cycle::ProfilePoint>& points);

// The slowest and the fastest rate, bytes per second, at which a share of the bytes of the
// segments moved: the rates they span, a stretch too short to read (a first transfer, a
// moment's stall) left out. Nothing moved: 0 and 0.
struct RateSpan {
    double slowest = 0;
    double fastest = 0;
};
RateSpan SpanOf(const std::vector<const std::vector<RateSegment>*>& segments, double share);

// The phase's average, bytes per second, as its last point reports it; nothing when it
// moved nothing or took no time.
std::optional<double> AverageBytesPerSecond(const std::vector<test_cycle::ProfilePoint>& points);

} // namespace chart
