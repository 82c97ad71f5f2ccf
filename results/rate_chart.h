#pragma once

#include "axis_scale.h"
#include "test_cycle/rate_profile.h"
#include "test_cycle/wrong_ranges.h"

#include <QChartView>

#include <vector>

class QAreaSeries;
class QLineSeries;
class QValueAxis;

namespace results {

// The rate of a cycle's write and read phases against the position in the file: each phase a
// line of its own colour, its average dashed. Text and axes take the palette's colours; the
// two lines read on a light and on a dark base alike. Where data read back was not what was
// written, a band of a third colour marks the stretch of the file, at least a few pixels wide.
// Its context menu copies the picture or saves it as PNG.
class RateChart : public QChartView {
    Q_OBJECT

public:
    explicit RateChart(QWidget* parent = nullptr);

    void Show(const std::vector<test_cycle::ProfilePoint>& write,
              const std::vector<test_cycle::ProfilePoint>& read,
              const std::vector<test_cycle::FileRange>& wrong = {});

    QLineSeries* WriteSeries() const { return write_; }
    QLineSeries* ReadSeries() const { return read_; }
    QLineSeries* WriteAverage() const { return writeAverage_; }
    QLineSeries* ReadAverage() const { return readAverage_; }
    QAreaSeries* WrongData() const { return wrong_; }
    QValueAxis* FileAxis() const { return fileAxis_; }
    QValueAxis* RateAxis() const { return rateAxis_; }

    // How long the last Show() and the paint after it took, in nanoseconds.
    qint64 DrawingCost() const { return showCost_ + paintCost_; }

    QPixmap Picture();
    void CopyPicture();
    void AskWhereToSavePicture();
    // Says in a box when it cannot.
    void SavePicture(const QString& path);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLineSeries* AddSeries(const QString& name, const QColor& colour, Qt::PenStyle style);
    void UsePalette();

    QLineSeries* write_;
    QLineSeries* read_;
    QLineSeries* writeAverage_;
    QLineSeries* readAverage_;
    QAreaSeries* wrong_;
    QValueAxis* fileAxis_;
    QValueAxis* rateAxis_;
    AxisScale fileScale_{}; // what the axes show now
    AxisScale rateScale_{};
    qint64 showCost_ = 0;
    qint64 paintCost_ = 0;
};

} // namespace results
