#pragma once

#include "axis_scale.h"
#include "chart_layout.h"
#include "graph_table.h"
#include "test_cycle/rate_profile.h"
#include "test_cycle/wrong_ranges.h"

#include <QChartView>
#include <QString>

#include <array>
#include <vector>

class QAreaSeries;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;

namespace chart {

// The rate of cycles' write and read phases against the position in the file. One run: each
// phase a line of its own colour, its average dashed. Several (up to kMostRuns): each run a
// colour of its own, named in the legend, its write solid and its read dashed. The rate axis
// is in MiB/s, linear from 0, or logarithmic where the rates drawn span more than ten times.
// Text and axes take the palette's colours; the lines read on a light and on a dark base
// alike. Where data read back was not what was written, a band of a colour of its own marks
// the stretch of the file, at least a few pixels wide; where it could not be read at all, a
// hatched band of another. Each is in the legend while there is one. Its context menu copies
// the picture, or asks for it to be saved as PNG. A screen reader reaches what it draws as a
// table of its runs' phases, and after it a table of their stretches.
class RateChart : public QChartView {
    Q_OBJECT

public:
    static constexpr int kMostRuns = kMostRunsDrawn;

    explicit RateChart(QWidget* parent = nullptr);

    // The first kMostRuns runs.
    void Show(const std::vector<DrawnRun>& runs);
    void Show(const std::vector<test_cycle::ProfilePoint>& write,
              const std::vector<test_cycle::ProfilePoint>& read,
              const std::vector<test_cycle::FileRange>& wrong = {},
              const std::vector<test_cycle::FileRange>& unreadable = {});

    int RunsDrawn() const { return runsDrawn_; }
    QLineSeries* WriteSeries(int run = 0) const { return runs_[run].write; }
    QLineSeries* ReadSeries(int run = 0) const { return runs_[run].read; }
    QLineSeries* WriteAverage(int run = 0) const { return runs_[run].writeAverage; }
    QLineSeries* ReadAverage(int run = 0) const { return runs_[run].readAverage; }
    QAreaSeries* WrongData() const { return wrong_; }
    QAreaSeries* UnreadableData() const { return unreadable_; }
    QValueAxis* FileAxis() const { return fileAxis_; }
    // The rate axis shown, and its bounds and title.
    bool Logarithmic() const { return logarithmic_; }
    QAbstractAxis* RateAxis() const;
    double RateAxisMin() const;
    double RateAxisMax() const;
    QString RateAxisTitle() const;

    // What is drawn, for a screen reader: AccessibleRateChart shows it as tables.
    const GraphTable& Table() const { return table_; }

    // How long the last Show() and the paint after it took, in nanoseconds.
    qint64 DrawingCost() const { return showCost_ + paintCost_; }

    QPixmap Picture();
    void CopyPicture();
    // Whether the picture could be saved at path.
    bool SavePicture(const QString& path);

signals:
    // Save as PNG was chosen in the context menu: where to is the window's to ask.
    void savePictureRequested();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct RunSeries {
        QLineSeries* write = nullptr;
        QLineSeries* read = nullptr;
        QLineSeries* writeAverage = nullptr;
        QLineSeries* readAverage = nullptr;
    };

    QLineSeries* AddSeries();
    QAreaSeries* AddBand(const QString& name, const QBrush& brush, const QColor& edge);
    // Each returns whether the legend changed.
    bool MarkInLegend(QAbstractSeries* series, bool visible);
    bool ShowBands(QAreaSeries& band, const QList<QPointF>& points);
    bool ShowLines(const ChartLayout& layout);
    void ShowScales(const ChartLayout& layout);
    void TellScreenReader();
    void Style(int runs);
    void UseRateAxis(bool logarithmic);
    void UsePalette();

    std::array<RunSeries, kMostRuns> runs_;
    QAreaSeries* wrong_;
    QAreaSeries* unreadable_;
    QValueAxis* fileAxis_;
    QValueAxis* linearAxis_;
    QLogValueAxis* logAxis_;
    bool logarithmic_ = false;
    int runsDrawn_ = 0;
    int styledFor_ = -1;    // runs the lines are coloured and named for
    AxisScale fileScale_{}; // what the axes show now
    AxisScale rateScale_{};
    LogScale logScale_{};
    GraphTable table_;
    qint64 showCost_ = 0;
    qint64 paintCost_ = 0;
};

} // namespace chart
