#include "rate_chart.h"

#include "failure_box.h"
#include "rate_series.h"
#include "save_dialog.h"

#include <QAccessible>
#include <QAreaSeries>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QGraphicsLayout>
#include <QGuiApplication>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QValueAxis>

#include <algorithm>

namespace results {
namespace {

// Mid-light colours with a contrast of at least 3:1 on white and on black.
const QColor kWriteColour(0x2f, 0x7c, 0xf6);
const QColor kReadColour(0xe0, 0x6c, 0x00);
const QColor kWrongColour(0xd6, 0x27, 0x28);
// Far in hue from the wrong data's red and from the phases' blue and orange.
const QColor kUnreadableColour(0x7e, 0x57, 0xc2);
// One for each run compared, told apart also by those who do not see every hue.
const QColor kRunColours[RateChart::kMostRuns] = {
    {0x2f, 0x7c, 0xf6}, {0xe0, 0x6c, 0x00}, {0x1b, 0xa3, 0x6f}, {0xc0, 0x4c, 0xc8},
    {0x9a, 0x8a, 0x00}, {0x00, 0x9c, 0xc0}, {0xe0, 0x4a, 0x7a}, {0x8a, 0x8a, 0x8a},
};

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
    // Two points for each segment, at the same height. With both divisors at 1,000,000, a segment
    // of the first 100,000,000 bytes at 200,000,000 bytes/sec gives (0, 200) and (100, 200); a
    // next one at 150,000,000 starts at (100, 150), and the line between the two is the upright of
    // the step.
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

// Each range of each run, ranges the member names, as a band up the whole graph.
QList<QPointF> Bands(const std::vector<DrawnRun>& runs,
                     std::vector<test_cycle::FileRange> DrawnRun::*ranges, const AxisScale& file,
                     const RatePlace& rate) {
    QList<QPointF> points;
    for (const DrawnRun& run : runs)
        for (const test_cycle::FileRange& range : run.*ranges) {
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

// A tint of colour with its lines across: no data came back there at all. It tells the band
// from the wrong data's also where hues are not told apart, and shows in the legend's marker.
QBrush Hatched(const QColor& colour) {
    constexpr int kTile = 6;
    QPixmap tile(kTile, kTile);
    QColor tint = colour;
    tint.setAlpha(48);
    tile.fill(tint);
    QPainter painter(&tile);
    QColor line = colour;
    line.setAlpha(200);
    painter.setPen(QPen(line, 1));
    // Corner to corner, so that the tiles' lines meet.
    painter.drawLine(0, kTile - 1, kTile - 1, 0);
    return QBrush(tile);
}

// A series or an axis left as it is costs no new layout: while a cycle runs, the graph is
// redrawn inside the cycle's event processing.
void Replace(QLineSeries& series, const QList<QPointF>& points) {
    if (series.points() != points)
        series.replace(points);
}

// Compares just what SetScale puts on an axis; the divisor changes the points, not the axis.
bool operator==(const AxisScale& a, const AxisScale& b) {
    return a.unit == b.unit && a.top == b.top && a.ticks == b.ticks && a.decimals == b.decimals;
}

void SetScale(QValueAxis& axis, const AxisScale& scale, const QString& title) {
    axis.setRange(0, scale.top);
    axis.setTickCount(scale.ticks);
    // arg fills in the digits after the point: 2 decimals give the format %.2f.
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
    for (RunSeries& run : runs_)
        run = {AddSeries(), AddSeries(), AddSeries(), AddSeries()};
    QColor wrongFill = kWrongColour;
    wrongFill.setAlpha(64);
    wrong_ = AddBand(tr("Not as written"), wrongFill, kWrongColour);
    unreadable_ = AddBand(tr("Could not be read"), Hatched(kUnreadableColour), kUnreadableColour);
    fileAxis_ = new QValueAxis(chart);
    linearAxis_ = new QValueAxis(chart);
    logAxis_ = new QLogValueAxis(chart);
    logAxis_->setBase(10);
    logAxis_->setLabelFormat("%g");
    logAxis_->setMinorTickCount(8);
    logAxis_->setTitleText(tr("Rate (MB/sec, logarithmic)"));
    chart->addAxis(fileAxis_, Qt::AlignBottom);
    chart->addAxis(linearAxis_, Qt::AlignLeft);
    chart->addAxis(logAxis_, Qt::AlignLeft);
    logAxis_->setVisible(false);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(fileAxis_);
        series->attachAxis(linearAxis_);
    }
    chart->legend()->setAlignment(Qt::AlignTop);
    UsePalette();
    Show({}, {});
}

QLineSeries* RateChart::AddSeries() {
    auto* series = new QLineSeries(chart());
    chart()->addSeries(series);
    return series;
}

QAreaSeries* RateChart::AddBand(const QString& name, const QBrush& brush, const QColor& edge) {
    auto* band = new QAreaSeries(new QLineSeries(chart()));
    band->setName(name);
    band->setBrush(brush);
    band->setPen(QPen(edge, 1));
    chart()->addSeries(band);
    return band;
}

bool RateChart::MarkInLegend(QAbstractSeries* series, bool visible) {
    bool changed = false;
    for (QLegendMarker* marker : chart()->legend()->markers(series))
        if (marker->isVisible() != visible) {
            marker->setVisible(visible);
            changed = true;
        }
    return changed;
}

// The legend names a band only while it marks something.
bool RateChart::ShowBands(QAreaSeries& band, const QList<QPointF>& points) {
    Replace(*band.upperSeries(), points);
    return MarkInLegend(&band, !points.isEmpty());
}

QAbstractAxis* RateChart::RateAxis() const {
    return logarithmic_ ? static_cast<QAbstractAxis*>(logAxis_) : linearAxis_;
}

double RateChart::RateAxisMin() const {
    return logarithmic_ ? logAxis_->min() : linearAxis_->min();
}

double RateChart::RateAxisMax() const {
    return logarithmic_ ? logAxis_->max() : linearAxis_->max();
}

QString RateChart::RateAxisTitle() const {
    return RateAxis()->titleText();
}

// One run: a colour for each phase, its average dashed, the phases named. Several: a colour
// for each run, read dashed, the runs named by the caller, no averages.
void RateChart::Style(int runs) {
    const bool compared = runs > 1;
    // The pens differ only between one run and several, so going from 2 runs to 3 changes nothing,
    // while going from 3 to 1 styles again. A negative styledFor_ means not styled yet.
    if (styledFor_ >= 0 && (styledFor_ > 1) == compared)
        return;
    styledFor_ = runs;
    for (int at = 0; at < kMostRuns; ++at) {
        const RunSeries& run = runs_[static_cast<std::size_t>(at)];
        const QColor write = compared ? kRunColours[at] : kWriteColour;
        const QColor read = compared ? kRunColours[at] : kReadColour;
        // Two pixels wide at any scale: a cosmetic pen would thin to a hairline at 2x.
        run.write->setPen(QPen(write, 2, Qt::SolidLine));
        run.read->setPen(QPen(read, 2, compared ? Qt::DashLine : Qt::SolidLine));
        run.writeAverage->setPen(QPen(write, 2, Qt::DashLine));
        run.readAverage->setPen(QPen(read, 2, Qt::DashLine));
        // Show writes the runs' names over this one when comparing, so going back to one run must
        // restore it.
        if (!compared) {
            run.write->setName(tr("Write"));
            run.read->setName(tr("Read"));
        }
    }
    chart()->setTitle(compared ? tr("Solid: write, dashed: read") : QString());
}

// Both axes stay in the chart, the one not in use hidden: an axis taken out of a chart
// leaves pieces of its drawing behind.
void RateChart::UseRateAxis(bool logarithmic) {
    if (logarithmic == logarithmic_)
        return;
    // RateAxis goes by logarithmic_: asked before the change it gives the old axis, after it the
    // new one.
    QAbstractAxis* from = RateAxis();
    logarithmic_ = logarithmic;
    QAbstractAxis* to = RateAxis();
    // The bands of wrong data are among these series and move along, or they would keep the scale
    // of the hidden axis.
    for (QAbstractSeries* series : chart()->series()) {
        series->detachAxis(from);
        series->attachAxis(to);
    }
    from->setVisible(false);
    to->setVisible(true);
}

void RateChart::Show(const std::vector<test_cycle::ProfilePoint>& write,
                     const std::vector<test_cycle::ProfilePoint>& read,
                     const std::vector<test_cycle::FileRange>& wrong,
                     const std::vector<test_cycle::FileRange>& unreadable) {
    Show(std::vector<DrawnRun>{{QString(), write, read, wrong, unreadable}});
}

void RateChart::Show(const std::vector<DrawnRun>& all) {
    QElapsedTimer took;
    took.start();
    const std::vector<DrawnRun> runs(all.begin(),
                                     all.begin() + std::min<std::size_t>(all.size(), kMostRuns));
    std::vector<std::array<std::vector<RateSegment>, 2>> segments;
    double fastest = 0;
    double slowest = 0;
    double longest = 0;
    for (const DrawnRun& run : runs) {
        segments.push_back({RateSegments(run.write), RateSegments(run.read)});
        for (const auto& phase : segments.back())
            for (const RateSegment& segment : phase) {
                const double rate = segment.BytesPerSecond();
                fastest = std::max(fastest, rate);
                slowest = slowest > 0 ? std::min(slowest, rate) : rate;
            }
        for (const auto* profile : {&run.write, &run.read})
            if (!profile->empty())
                longest = std::max(longest, static_cast<double>(profile->back().bytes));
    }
    Style(static_cast<int>(runs.size()));
    std::vector<const std::vector<RateSegment>*> phases;
    for (const auto& run : segments)
        for (const auto& phase : run)
            phases.push_back(&phase);
    // Whether to read the graph on a logarithmic axis is the rates' affair that most of the
    // bytes moved at; its bounds hold every rate drawn.
    const RateSpan span = SpanOf(phases, kShareThatCounts);
    const bool logarithmic = WantsLogScale(span.slowest, span.fastest);
    UseRateAxis(logarithmic);
    const AxisScale file = FileScale(longest);
    const AxisScale rate = RateScale(fastest);
    const LogScale log = LogRateScale(slowest, fastest);
    const RatePlace place = logarithmic ? RatePlace{rate.divisor, log.low, log.high}
                                        : RatePlace{rate.divisor, 0, rate.top};
    const bool compared = runs.size() > 1;
    bool legendChanged = false;
    for (std::size_t at = 0; at < runs_.size(); ++at) {
        const RunSeries& series = runs_[at];
        const bool drawn = at < runs.size();
        Replace(*series.write, drawn ? Steps(segments[at][0], file, place) : QList<QPointF>());
        Replace(*series.read, drawn ? Steps(segments[at][1], file, place) : QList<QPointF>());
        Replace(*series.writeAverage,
                drawn && !compared ? Level(runs[at].write, file, place) : QList<QPointF>());
        Replace(*series.readAverage,
                drawn && !compared ? Level(runs[at].read, file, place) : QList<QPointF>());
        if (compared && drawn)
            series.write->setName(runs[at].name);
        // The legend names what is drawn: the phases of one run, or each run once.
        legendChanged |= MarkInLegend(series.write, at == 0 || (compared && drawn));
        legendChanged |= MarkInLegend(series.read, at == 0 && !compared);
        legendChanged |= MarkInLegend(series.writeAverage, false);
        legendChanged |= MarkInLegend(series.readAverage, false);
    }
    legendChanged |= ShowBands(*wrong_, Bands(runs, &DrawnRun::wrong, file, place));
    legendChanged |= ShowBands(*unreadable_, Bands(runs, &DrawnRun::unreadable, file, place));
    // A marker shown or hidden is left where the legend last placed the markers (drawn over
    // another, or leaving a gap) until its layout is made again.
    if (legendChanged)
        chart()->legend()->layout()->invalidate();
    bool scaleChanged = false;
    if (!(file == fileScale_)) {
        SetScale(*fileAxis_, file, tr("Position in file"));
        fileScale_ = file;
        scaleChanged = true;
    }
    if (!logarithmic && !(rate == rateScale_)) {
        SetScale(*linearAxis_, rate, tr("Rate"));
        rateScale_ = rate;
        scaleChanged = true;
    }
    // An axis makes its labels anew from a new format or tick count only at the chart's next
    // layout, which a window that paints at once (a cycle's start) or a cycle of a few
    // milliseconds does not wait for: until then it showed the last scale's labels at the
    // new ticks, such as 0, 0, 1, 1.
    if (scaleChanged)
        chart()->layout()->activate();
    if (logarithmic && (log.low != logScale_.low || log.high != logScale_.high)) {
        logAxis_->setRange(log.low, log.high);
        logScale_ = log;
    }
    runsDrawn_ = static_cast<int>(runs.size());
    std::vector<GraphTable::Run> table;
    for (std::size_t at = 0; at < runs.size(); ++at)
        table.push_back({runs[at].name, std::move(segments[at])});
    table_.Set(std::move(table), file, rate);
    if (QAccessible::isActive()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(this);
        if (accessible && accessible->tableInterface()) {
            QAccessibleTableModelChangeEvent reset(this,
                                                   QAccessibleTableModelChangeEvent::ModelReset);
            QAccessible::updateAccessibility(&reset);
        }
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
    // A fifth of the way from background to text: black on white gives a light grey of 0.8, white
    // on black a dark one of 0.2.
    grid.setRgbF(base.redF() * 0.8f + text.redF() * 0.2f,
                 base.greenF() * 0.8f + text.greenF() * 0.2f,
                 base.blueF() * 0.8f + text.blueF() * 0.2f);
    setBackgroundBrush(base);
    chart()->setBackgroundBrush(base);
    chart()->setPlotAreaBackgroundVisible(false);
    chart()->setTitleBrush(text);
    chart()->legend()->setLabelColor(text);
    for (QAbstractAxis* axis :
         std::initializer_list<QAbstractAxis*>{fileAxis_, linearAxis_, logAxis_}) {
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

// The chart's items keep the colours and fonts set on them, so these are set again when the
// widget's own change.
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

// The picture is taken here, once the path is known, so a graph still being drawn is saved as it
// is by then. save gives no reason for a failure, so the message names just the file.
void RateChart::SavePicture(const QString& path) {
    if (!Picture().save(path, "PNG"))
        ShowFailure(this, tr("Could not save file: %1").arg(path));
}

void RateChart::contextMenuEvent(QContextMenuEvent* event) {
    // popup does not wait, so the menu must outlive this method and deletes itself when closed;
    // the graph can go on being redrawn meanwhile.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Copy Picture"), this, &RateChart::CopyPicture);
    menu->addAction(tr("Save as PNG..."), this, &RateChart::AskWhereToSavePicture);
    menu->popup(event->globalPos());
}

} // namespace results
