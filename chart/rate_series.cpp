#include "rate_series.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace chart {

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

RateSpan SpanOf(const std::vector<const std::vector<RateSegment>*>& segments, double share) {
    std::vector<std::pair<double, std::int64_t>> rates; // rate and the bytes moved at it
    std::int64_t total = 0;
    for (const std::vector<RateSegment>* phase : segments)
        for (const RateSegment& segment : *phase) {
            rates.emplace_back(segment.BytesPerSecond(), segment.end - segment.start);
            total += segment.end - segment.start;
        }
    if (total <= 0)
        return {};
    std::sort(rates.begin(), rates.end());
    // The rate below which the share of the bytes moved, from either end.
    const auto at = [&](auto begin, auto end) {
        const double wanted = share * static_cast<double>(total);
        std::int64_t moved = 0;
        for (auto rate = begin; rate != end; ++rate) {
            moved += rate->second;
            if (static_cast<double>(moved) >= wanted)
                return rate->first;
        }
        return std::prev(end)->first;
    };
    return {at(rates.begin(), rates.end()), at(rates.rbegin(), rates.rend())};
}

std::optional<double> AverageBytesPerSecond(const std::vector<test_cycle::ProfilePoint>& points) {
    if (points.empty() || points.back().bytes <= 0 || !(points.back().seconds > 0))
        return std::nullopt;
    return static_cast<double>(points.back().bytes) / points.back().seconds;
}

} // namespace chart
