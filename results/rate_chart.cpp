#include "rate_chart.h"

#include "failure_box.h"
#include "rate_series.h"
#include "save_dialog.h"

#include <QAreaSeries>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QGraphicsLayout>
#include <QGuiApplication>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QValueAxis>

#include <algorithm>

namespace results {
namespace {

// Mid-light colours with a contrast of at least 3:1 on white and on black.
const QColor kWriteColour(0x2f, 0x7c, 0xf6);
const QColor kReadColour(0xe0, 0x6c, 0x00);
const QColor kWrongColour(0xd6, 0x27, 0x28);

// The narrowest band that marks wrong data, in parts of the file axis: a few pixels.
constexpr double kNarrowestMark = 1.0 / 300;

// The rate of each segment as a step: flat over the bytes it moved.
QList<QPointF> Steps(const std::vector<RateSegment>& segments, const AxisScale& file,
                     const AxisScale& rate) {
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
                     const AxisScale& rate) {
    const auto average = AverageBytesPerSecond(profile);
    if (!average)
        return {};
    const double y = *average / rate.divisor;
    return {{0, y}, {static_cast<double>(profile.back().bytes) / file.divisor, y}};
}

// Each range as a band up to the top of the graph.
QList<QPointF> Bands(const std::vector<test_cycle::FileRange>& ranges, const AxisScale& file,
                     const AxisScale& rate) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(ranges.size() * 4));
    for (const test_cycle::FileRange& range : ranges) {
        const double start = static_cast<double>(range.start) / file.divisor;
        const double end = std::max(static_cast<double>(range.end) / file.divisor,
                                    start + file.top * kNarrowestMark);
        points.append({start, 0});
        points.append({start, rate.top});
        points.append({end, rate.top});
        points.append({end, 0});
    }
    return points;
}

// A series or an axis left as it is costs no new layout: while a cycle runs, the graph is
// redrawn inside the cycle's event processing.
void Replace(QLineSeries& series, const QList<QPointF>& points) {
    if (series.points() != points)
        series.replace(points);
}

bool operator==(const AxisScale& a, const AxisScale& b) {
    return a.unit == b.unit && a.top == b.top && a.ticks == b.ticks && a.decimals == b.decimals;
}

void SetScale(QValueAxis& axis, const AxisScale& scale, const QString& title) {
    axis.setRange(0, scale.top);
    axis.setTickCount(scale.ticks);
    axis.setLabelFormat(QString("%.%1f").arg(scale.decimals));
    axis.setTitleText(QString("%1 (%2)").arg(title, scale.unit));
}

} // namespace

RateChart::RateChart(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    setAccessibleName(tr("Rate graph"));
    setAccessibleDescription(tr("Write and read rate against the position in the file"));
    setMinimumSize(320, 200);
    QChart* chart = this->chart();
    chart->setBackgroundRoundness(0);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    write_ = AddSeries(tr("Write"), kWriteColour, Qt::SolidLine);
    read_ = AddSeries(tr("Read"), kReadColour, Qt::SolidLine);
    writeAverage_ = AddSeries(tr("Write average"), kWriteColour, Qt::DashLine);
    readAverage_ = AddSeries(tr("Read average"), kReadColour, Qt::DashLine);
    wrong_ = new QAreaSeries(new QLineSeries(chart));
    wrong_->setName(tr("Not as written"));
    QColor band = kWrongColour;
    band.setAlpha(64);
    wrong_->setBrush(band);
    wrong_->setPen(QPen(kWrongColour, 1));
    chart->addSeries(wrong_);
    fileAxis_ = new QValueAxis(chart);
    rateAxis_ = new QValueAxis(chart);
    chart->addAxis(fileAxis_, Qt::AlignBottom);
    chart->addAxis(rateAxis_, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(fileAxis_);
        series->attachAxis(rateAxis_);
    }
    // The legend names the phases; a dashed line of a phase's colour is its average.
    for (QLineSeries* average : {writeAverage_, readAverage_})
        for (QLegendMarker* marker : chart->legend()->markers(average))
            marker->setVisible(false);
    chart->legend()->setAlignment(Qt::AlignTop);
    UsePalette();
    Show({}, {});
}

QLineSeries* RateChart::AddSeries(const QString& name, const QColor& colour, Qt::PenStyle style) {
    auto* series = new QLineSeries(chart());
    series->setName(name);
    // Two pixels wide at any scale: a cosmetic pen would thin to a hairline at 2x.
    series->setPen(QPen(colour, 2, style));
    chart()->addSeries(series);
    return series;
}

void RateChart::Show(const std::vector<test_cycle::ProfilePoint>& write,
                     const std::vector<test_cycle::ProfilePoint>& read,
                     const std::vector<test_cycle::FileRange>& wrong) {
    QElapsedTimer took;
    took.start();
    const std::vector<RateSegment> writeSegments = RateSegments(write);
    const std::vector<RateSegment> readSegments = RateSegments(read);
    double fastest = 0;
    for (const auto* segments : {&writeSegments, &readSegments})
        for (const RateSegment& segment : *segments)
            fastest = std::max(fastest, segment.BytesPerSecond());
    double longest = 0;
    for (const auto* profile : {&write, &read})
        if (!profile->empty())
            longest = std::max(longest, static_cast<double>(profile->back().bytes));
    const AxisScale file = FileScale(longest);
    const AxisScale rate = RateScale(fastest);
    Replace(*write_, Steps(writeSegments, file, rate));
    Replace(*read_, Steps(readSegments, file, rate));
    Replace(*writeAverage_, Level(write, file, rate));
    Replace(*readAverage_, Level(read, file, rate));
    Replace(*wrong_->upperSeries(), Bands(wrong, file, rate));
    for (QLegendMarker* marker : chart()->legend()->markers(wrong_))
        marker->setVisible(!wrong.empty());
    if (!(file == fileScale_)) {
        SetScale(*fileAxis_, file, tr("Position in file"));
        fileScale_ = file;
    }
    if (!(rate == rateScale_)) {
        SetScale(*rateAxis_, rate, tr("Rate"));
        rateScale_ = rate;
    }
    showCost_ = took.nsecsElapsed();
}

void RateChart::paintEvent(QPaintEvent* event) {
    QElapsedTimer took;
    took.start();
    QChartView::paintEvent(event);
    paintCost_ = took.nsecsElapsed();
}

void RateChart::UsePalette() {
    const QPalette colours = palette();
    const QColor text = colours.color(QPalette::Text);
    const QColor base = colours.color(QPalette::Base);
    QColor grid = base;
    grid.setRgbF(base.redF() * 0.8f + text.redF() * 0.2f,
                 base.greenF() * 0.8f + text.greenF() * 0.2f,
                 base.blueF() * 0.8f + text.blueF() * 0.2f);
    setBackgroundBrush(base);
    chart()->setBackgroundBrush(base);
    chart()->setPlotAreaBackgroundVisible(false);
    chart()->setTitleBrush(text);
    chart()->legend()->setLabelColor(text);
    for (QValueAxis* axis : {fileAxis_, rateAxis_}) {
        axis->setLabelsColor(text);
        axis->setTitleBrush(text);
        axis->setLinePenColor(text);
        axis->setGridLineColor(grid);
        axis->setLabelsFont(font());
        QFont title = font();
        title.setBold(false);
        axis->setTitleFont(title);
    }
    chart()->legend()->setFont(font());
}

void RateChart::changeEvent(QEvent* event) {
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        UsePalette();
}

QPixmap RateChart::Picture() {
    return grab();
}

void RateChart::CopyPicture() {
    QGuiApplication::clipboard()->setPixmap(Picture());
}

void RateChart::AskWhereToSavePicture() {
    AskWhereToSave(this, tr("Save Graph"), tr("PNG images (*.png)"), QStringLiteral("png"),
                   QStringLiteral("disk-speed.png"),
                   [this](const QString& path) { SavePicture(path); });
}

void RateChart::SavePicture(const QString& path) {
    if (!Picture().save(path, "PNG"))
        ShowFailure(this, tr("Could not save file: %1").arg(path));
}

void RateChart::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Copy Picture"), this, &RateChart::CopyPicture);
    menu->addAction(tr("Save as PNG..."), this, &RateChart::AskWhereToSavePicture);
    menu->popup(event->globalPos());
}

} // namespace results
