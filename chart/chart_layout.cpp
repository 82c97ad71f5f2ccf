#include "chart_layout.h"

#include "rate_series.h"

#include <algorithm>

namespace chart {
namespace {

// The share of the bytes drawn whose rate counts for the axis: a stretch this short (a first
// transfer, a moment's stall) does not make it logarithmic.
constexpr double kShareThatCounts = 0.05;

// The narrowest band that marks a stretch of the file, in parts of the file axis: a few pixels.
constexpr double kNarrowestMark = 1.0 / 300;

// How the rates are placed on the axis: divided into its unit.
struct RatePlace {
    double divisor;
    double bottom; // of the bands that mark stretches of the file
    double top;
};

// The rate of each segment as a step: flat over the bytes it moved.
QList<QPointF> Steps(const std::vector<RateSegment>& segments, const AxisScale& file,
                     const RatePlace& rate) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(segments.size() * 2));
    for (const RateSegment& segment : segments) {
        const double y = segment.BytesPerSecond() / rate.divisor;
        points.append({static_cast<double>(segment.start) / file.divisor, y});
        points.append({static_cast<double>(segment.end) / file.divisor, y});
    }
    return points;
}

QList<QPointF> Level(const std::vector<test_cycle::ProfilePoint>& profile, const AxisScale& file,
                     const RatePlace& rate) {
    const auto average = AverageBytesPerSecond(profile);
    if (!average)
        return {};
    const double y = *average / rate.divisor;
    return {{0, y}, {static_cast<double>(profile.back().bytes) / file.divisor, y}};
}

// Each range of the first count runs, ranges the member names, as a band up the whole graph.
QList<QPointF> Bands(const std::vector<DrawnRun>& runs, std::size_t count,
                     std::vector<test_cycle::FileRange> DrawnRun::*ranges, const AxisScale& file,
                     const RatePlace& rate) {
    QList<QPointF> points;
    for (std::size_t at = 0; at < count; ++at)
        for (const test_cycle::FileRange& range : runs[at].*ranges) {
            const double start = static_cast<double>(range.start) / file.divisor;
            const double end = std::max(static_cast<double>(range.end) / file.divisor,
                                        start + file.top * kNarrowestMark);
            points.append({start, rate.bottom});
            points.append({start, rate.top});
            points.append({end, rate.top});
            points.append({end, rate.bottom});
        }
    return points;
}

// What the axes must hold: every stretch's rate and every phase's bytes.
struct Extremes {
    double fastest = 0;
    double slowest = 0;
    double longest = 0;
};

Extremes ExtremesOf(const std::vector<DrawnRun>& runs,
                    const std::vector<GraphTable::Run>& stretches) {
    Extremes extremes;
    for (std::size_t at = 0; at < stretches.size(); ++at) {
        for (const auto& phase : stretches[at].phases)
            for (const RateSegment& segment : phase) {
                const double rate = segment.BytesPerSecond();
                extremes.fastest = std::max(extremes.fastest, rate);
                extremes.slowest = extremes.slowest > 0 ? std::min(extremes.slowest, rate) : rate;
            }
        for (const auto* profile : {&runs[at].write, &runs[at].read})
            if (!profile->empty())
                extremes.longest =
                    std::max(extremes.longest, static_cast<double>(profile->back().bytes));
    }
    return extremes;
}

// Whether to read the graph on a logarithmic axis is the rates' affair that most of the bytes
// moved at; its bounds hold every rate drawn.
void Scale(ChartLayout& layout, const Extremes& extremes) {
    std::vector<const std::vector<RateSegment>*> phases;
    for (const GraphTable::Run& run : layout.stretches)
        for (const auto& phase : run.phases)
            phases.push_back(&phase);
    const RateSpan span = SpanOf(phases, kShareThatCounts);
    layout.logarithmic = WantsLogScale(span.slowest, span.fastest);
    layout.file = FileScale(extremes.longest);
    layout.rate = RateScale(extremes.fastest);
    layout.log = LogRateScale(extremes.slowest, extremes.fastest);
}

} // namespace

ChartLayout LayOut(const std::vector<DrawnRun>& runs) {
    const std::size_t count = std::min<std::size_t>(runs.size(), kMostRunsDrawn);
    ChartLayout layout;
    for (std::size_t at = 0; at < count; ++at)
        layout.stretches.push_back({runs[at].name,
                                    {RateSegments(runs[at].write), RateSegments(runs[at].read)},
                                    {FiguresOf(runs[at].write), FiguresOf(runs[at].read)},
                                    runs[at].lostBytes});
    Scale(layout, ExtremesOf(runs, layout.stretches));
    const RatePlace place = layout.logarithmic
                                ? RatePlace{layout.rate.divisor, layout.log.low, layout.log.high}
                                : RatePlace{layout.rate.divisor, 0, layout.rate.top};
    const bool compared = count > 1;
    for (std::size_t at = 0; at < count; ++at) {
        const auto& phases = layout.stretches[at].phases;
        layout.runs.push_back(
            {Steps(phases[0], layout.file, place), Steps(phases[1], layout.file, place),
             compared ? QList<QPointF>() : Level(runs[at].write, layout.file, place),
             compared ? QList<QPointF>() : Level(runs[at].read, layout.file, place)});
    }
    layout.wrong = Bands(runs, count, &DrawnRun::wrong, layout.file, place);
    layout.unreadable = Bands(runs, count, &DrawnRun::unreadable, layout.file, place);
    return layout;
}

} // namespace chart
