#pragma once

#include "axis_scale.h"
#include "rate_series.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace chart {

// What the rate graph draws, as tables a screen reader can walk, in the graph's units. The
// runs first, a row for each phase of each run drawn: its run, its phase, its average rate, its
// bytes and the bytes that did not come back as written. Then the stretches of each phase, a
// row each: its run, its phase, where in the file it starts and ends and its rate. Cells are
// written when asked for, not each time the graph is drawn.
class GraphTable {
public:
    static constexpr int kColumns = 5;

    enum class Level { Runs, Stretches };

    // A phase as its last point reports it.
    struct PhaseFigures {
        bool drawn = false; // it moved something
        std::int64_t bytes = 0;
        std::optional<double> bytesPerSecond;
    };

    struct Run {
        QString name;
        std::array<std::vector<RateSegment>, 2> phases; // write, read
        std::array<PhaseFigures, 2> figures;
        std::int64_t lostBytes = -1; // -1: nothing compared
    };

    void Set(std::vector<Run> runs, const AxisScale& file, const AxisScale& rate);

    int Rows(Level level) const { return level == Level::Runs ? phaseRows_ : stretchRows_; }
    QString Header(Level level, int column) const;
    QString Cell(Level level, int row, int column) const;
    // Changes with every Set(): a cell read before it may no longer be there.
    int Generation() const { return generation_; }

private:
    QString RunName(std::size_t run) const;
    QString PhaseCell(std::size_t run, std::size_t phase, int column) const;
    QString StretchCell(std::size_t run, std::size_t phase, const RateSegment& segment,
                        int column) const;

    std::vector<Run> runs_;
    AxisScale file_{};
    AxisScale rate_{};
    int phaseRows_ = 0;
    int stretchRows_ = 0;
    int generation_ = 0;
};

// A phase's figures from its profile.
GraphTable::PhaseFigures FiguresOf(const std::vector<test_cycle::ProfilePoint>& profile);

} // namespace chart
