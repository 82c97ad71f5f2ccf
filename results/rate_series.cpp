#include "rate_series.h"

namespace results {

std::vector<RateSegment> RateSegments(const std::vector<test_cycle::ProfilePoint>& points) {
    std::vector<RateSegment> segments;
    test_cycle::ProfilePoint from; // where the stretch under way began
    double idle = 0;               // seconds before the first byte moved
    for (const test_cycle::ProfilePoint& point : points) {
        const std::int64_t bytes = point.bytes - from.bytes;
        const double seconds = point.seconds - from.seconds;
        if (bytes <= 0 && seconds > 0) {
            if (segments.empty())
                idle += seconds;
            else
                segments.back().seconds += seconds;
            from.seconds = point.seconds;
        } else if (bytes > 0 && seconds + idle > 0) {
            segments.push_back({from.bytes, point.bytes, seconds + idle});
            idle = 0;
            from = point;
        }
        // Otherwise the point took no time: its bytes wait for the next stretch.
    }
    if (!points.empty() && points.back().bytes > from.bytes && !segments.empty())
        segments.back().end = points.back().bytes;
    return segments;
}

std::optional<double> AverageBytesPerSecond(const std::vector<test_cycle::ProfilePoint>& points) {
    if (points.empty() || points.back().bytes <= 0 || !(points.back().seconds > 0))
        return std::nullopt;
    return static_cast<double>(points.back().bytes) / points.back().seconds;
}

} // namespace results
