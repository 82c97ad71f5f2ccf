#pragma once

#include "axis_scale.h"
#include "graph_table.h"
#include "test_cycle/rate_profile.h"
#include "test_cycle/wrong_ranges.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <vector>

namespace chart {

// The runs the graph draws at most: each has a colour of its own.
constexpr int kMostRunsDrawn = 8;

// One run of the graph: its phases' profiles, where its data read back was wrong and where
// it could not be read at all.
struct DrawnRun {
    QString name; // for the legend when several are drawn: its time, volume and buffer
    std::vector<test_cycle::ProfilePoint> write;
    std::vector<test_cycle::ProfilePoint> read;
    std::vector<test_cycle::FileRange> wrong;
    std::vector<test_cycle::FileRange> unreadable;
    std::int64_t lostBytes = -1; // that did not come back as written; -1: nothing compared
};

// What the graph shows of its runs, in its axes' units (the file's unit along, MiB/s up),
// worked out before anything is drawn.
struct ChartLayout {
    // The lines of one run: each stretch's rate flat over the bytes it moved, and each phase's
    // average across the phase; no averages when several runs are compared.
    struct Lines {
        QList<QPointF> write;
        QList<QPointF> read;
        QList<QPointF> writeAverage;
        QList<QPointF> readAverage;
    };

    std::vector<Lines> runs; // those drawn, the first kMostRunsDrawn
    // Each run's name, its phases' figures and stretches, for the tables a screen reader reads.
    std::vector<GraphTable::Run> stretches;
    // The rate axis is logarithmic where the rates most of the bytes moved at span more than
    // ten times: log holds its bounds, otherwise rate does.
    bool logarithmic = false;
    AxisScale file{};
    AxisScale rate{};
    LogScale log{};
    // The stretches of the file marked, four points a band from the rate axis's bottom to its
    // top, at least a few pixels wide.
    QList<QPointF> wrong;
    QList<QPointF> unreadable;
};

// The layout of the first kMostRunsDrawn runs.
ChartLayout LayOut(const std::vector<DrawnRun>& runs);

} // namespace chart
