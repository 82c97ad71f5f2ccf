#pragma once

#include "axis_scale.h"
#include "rate_series.h"

#include <QString>

#include <array>
#include <vector>

namespace chart {

// What the rate graph draws, as a table a screen reader can walk: a row for each stretch of
// each phase of each run, with its run, its phase, where in the file it starts and ends and
// its rate, in the graph's units. Cells are written when asked for, not each time the graph
// is drawn.
class GraphTable {
public:
    static constexpr int kColumns = 5;

    struct Run {
        QString name;
        std::array<std::vector<RateSegment>, 2> phases; // write, read
    };

    void Set(std::vector<Run> runs, const AxisScale& file, const AxisScale& rate);

    int Rows() const { return rows_; }
    QString Header(int column) const;
    QString Cell(int row, int column) const;
    // Changes with every Set(): a cell read before it may no longer be there.
    int Generation() const { return generation_; }

private:
    std::vector<Run> runs_;
    AxisScale file_{};
    AxisScale rate_{};
    int rows_ = 0;
    int generation_ = 0;
};

} // namespace chart
