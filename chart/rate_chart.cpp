#include "rate_chart.h"

#include "app/guard/handler_guard.h"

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

namespace chart {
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
// redrawn every frame, mostly as it was.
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
    logAxis_->setTitleText(tr("Rate (MiB/s, logarithmic)"));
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
    QAbstractAxis* from = RateAxis();
    logarithmic_ = logarithmic;
    QAbstractAxis* to = RateAxis();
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

void RateChart::Show(const std::vector<DrawnRun>& runs) {
    QElapsedTimer took;
    took.start();
    ChartLayout layout = LayOut(runs);
    Style(static_cast<int>(layout.runs.size()));
    UseRateAxis(layout.logarithmic);
    bool legendChanged = ShowLines(layout);
    legendChanged |= ShowBands(*wrong_, layout.wrong);
    legendChanged |= ShowBands(*unreadable_, layout.unreadable);
    // A marker shown or hidden is left where the legend last placed the markers (drawn over
    // another, or leaving a gap) until its layout is made again.
    if (legendChanged)
        chart()->legend()->layout()->invalidate();
    ShowScales(layout);
    runsDrawn_ = static_cast<int>(layout.runs.size());
    table_.Set(std::move(layout.stretches), layout.file, layout.rate);
    TellScreenReader();
    showCost_ = took.nsecsElapsed();
}

bool RateChart::ShowLines(const ChartLayout& layout) {
    const bool compared = layout.runs.size() > 1;
    const ChartLayout::Lines none;
    bool legendChanged = false;
    for (std::size_t at = 0; at < runs_.size(); ++at) {
        const RunSeries& series = runs_[at];
        const bool drawn = at < layout.runs.size();
        const ChartLayout::Lines& lines = drawn ? layout.runs[at] : none;
        Replace(*series.write, lines.write);
        Replace(*series.read, lines.read);
        Replace(*series.writeAverage, lines.writeAverage);
        Replace(*series.readAverage, lines.readAverage);
        if (compared && drawn)
            series.write->setName(layout.stretches[at].name);
        // The legend names what is drawn: the phases of one run, or each run once.
        legendChanged |= MarkInLegend(series.write, at == 0 || (compared && drawn));
        legendChanged |= MarkInLegend(series.read, at == 0 && !compared);
        legendChanged |= MarkInLegend(series.writeAverage, false);
        legendChanged |= MarkInLegend(series.readAverage, false);
    }
    return legendChanged;
}

void RateChart::ShowScales(const ChartLayout& layout) {
    bool scaleChanged = false;
    if (!(layout.file == fileScale_)) {
        SetScale(*fileAxis_, layout.file, tr("Position in file"));
        fileScale_ = layout.file;
        scaleChanged = true;
    }
    if (!layout.logarithmic && !(layout.rate == rateScale_)) {
        SetScale(*linearAxis_, layout.rate, tr("Rate"));
        rateScale_ = layout.rate;
        scaleChanged = true;
    }
    // An axis makes its labels anew from a new format or tick count only at the chart's next
    // layout, which a window that paints at once (a cycle's start) or a cycle of a few
    // milliseconds does not wait for: until then it showed the last scale's labels at the
    // new ticks, such as 0, 0, 1, 1.
    if (scaleChanged)
        chart()->layout()->activate();
    const LogScale& log = layout.log;
    if (layout.logarithmic && (log.low != logScale_.low || log.high != logScale_.high)) {
        logAxis_->setRange(log.low, log.high);
        logScale_ = log;
    }
}

// A reader that walks either table, the runs' or, its last child, the stretches', is told that
// it is another.
void RateChart::TellScreenReader() {
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(this);
    if (!accessible || !accessible->tableInterface())
        return;
    QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&reset);
    QAccessibleInterface* stretches = accessible->child(accessible->childCount() - 1);
    if (stretches && stretches->tableInterface()) {
        QAccessibleTableModelChangeEvent again(stretches,
                                               QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&again);
    }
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

bool RateChart::SavePicture(const QString& path) {
    return Picture().save(path, "PNG");
}

void RateChart::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Copy Picture"), this, app::Guarded(this, &RateChart::CopyPicture));
    menu->addAction(tr("Save as PNG..."), this, &RateChart::savePictureRequested);
    menu->popup(event->globalPos());
}

} // namespace chart
