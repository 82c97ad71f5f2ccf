/*
 * Answers for the drawn runs as two flat tables, finding each cell's run and phase from its row
 * number. Set() stores the runs with their axes and counts the rows of both levels; Cell() then
 * walks the runs in the same order, write before read, and hands the match to PhaseCell or
 * StretchCell. Those two turn bytes and rates into text with the stored scales, so the units agree
 * with the ones Header() names.
 */
#include "graph_table.h"

#include "test_cycle/size_text.h"

#include <QCoreApplication>

namespace chart {
namespace {

QString PhaseName(std::size_t phase) {
    return phase == 0 ? QCoreApplication::translate("chart::GraphTable", "Write")
                      : QCoreApplication::translate("chart::GraphTable", "Read");
}

QString Size(std::int64_t bytes) {
    return QString::fromStdString(test_cycle::SizeText(bytes));
}

} // namespace

GraphTable::PhaseFigures FiguresOf(const std::vector<test_cycle::ProfilePoint>& profile) {
    if (profile.empty())
        return {};
    // The last point's bytes stand for the whole phase. The average may be absent even for a drawn
    // phase, and its cell is then blank.
    return {true, profile.back().bytes, AverageBytesPerSecond(profile)};
}

void GraphTable::Set(std::vector<Run> runs, const AxisScale& file, const AxisScale& rate) {
    runs_ = std::move(runs);
    file_ = file;
    rate_ = rate;
    // The counts follow the tests Cell() makes: a phase that is not drawn takes no row among the
    // runs, and a phase without segments takes none among the stretches. Change both together, or
    // Rows() will disagree with the cells.
    phaseRows_ = 0;
    stretchRows_ = 0;
    for (const Run& run : runs_) {
        for (const PhaseFigures& phase : run.figures)
            phaseRows_ += phase.drawn ? 1 : 0;
        for (const auto& phase : run.phases)
            stretchRows_ += static_cast<int>(phase.size());
    }
    ++generation_;
}

QString GraphTable::Header(Level level, int column) const {
    switch (column) {
    case 0:
        return QCoreApplication::translate("chart::GraphTable", "Run");
    case 1:
        return QCoreApplication::translate("chart::GraphTable", "Phase");
    default:
        break;
    }
    // The rate is column 2 for the runs but column 4 for the stretches; PhaseCell and StretchCell
    // rely on the same order.
    if (level == Level::Runs) {
        switch (column) {
        case 2:
            return QCoreApplication::translate("chart::GraphTable", "Rate (%1)").arg(rate_.unit);
        case 3:
            return QCoreApplication::translate("chart::GraphTable", "Bytes");
        case 4:
            return QCoreApplication::translate("chart::GraphTable", "Bytes lost");
        default:
            return {};
        }
    }
    switch (column) {
    case 2:
        return QCoreApplication::translate("chart::GraphTable", "From (%1)").arg(file_.unit);
    case 3:
        return QCoreApplication::translate("chart::GraphTable", "To (%1)").arg(file_.unit);
    case 4:
        return QCoreApplication::translate("chart::GraphTable", "Rate (%1)").arg(rate_.unit);
    default:
        return {};
    }
}

QString GraphTable::Cell(Level level, int row, int column) const {
    if (row < 0 || column < 0 || column >= kColumns)
        return {};
    // What is left of the row number after the phases already passed. With 3 write and 2 read
    // stretches, row 4 leaves 1 in the read phase, its second stretch. A row past the end runs out
    // of phases and gives an empty cell.
    std::size_t at = static_cast<std::size_t>(row);
    for (std::size_t run = 0; run < runs_.size(); ++run)
        for (std::size_t phase = 0; phase < 2; ++phase) {
            if (level == Level::Runs) {
                if (!runs_[run].figures[phase].drawn)
                    continue;
                // Only drawn phases use up a row. If the first run drew both phases and the second
                // only its read, row 2 is the second run's read.
                if (at-- == 0)
                    return PhaseCell(run, phase, column);
                continue;
            }
            const std::vector<RateSegment>& segments = runs_[run].phases[phase];
            if (at < segments.size())
                return StretchCell(run, phase, segments[at], column);
            at -= segments.size();
        }
    return {};
}

QString GraphTable::RunName(std::size_t run) const {
    // A run without a name is numbered from 1, as its place in the list.
    return runs_[run].name.isEmpty()
               ? QCoreApplication::translate("chart::GraphTable", "Run %1").arg(run + 1)
               : runs_[run].name;
}

QString GraphTable::PhaseCell(std::size_t run, std::size_t phase, int column) const {
    const PhaseFigures& figures = runs_[run].figures[phase];
    switch (column) {
    case 0:
        return RunName(run);
    case 1:
        return PhaseName(phase);
    case 2:
        return figures.bytesPerSecond
                   ? QString::number(*figures.bytesPerSecond / rate_.divisor, 'f', 1)
                   : QString();
    case 3:
        return Size(figures.bytes);
    default:
        // Only what was read back was compared.
        return phase == 1 && runs_[run].lostBytes >= 0 ? Size(runs_[run].lostBytes) : QString();
    }
}

QString GraphTable::StretchCell(std::size_t run, std::size_t phase, const RateSegment& segment,
                                int column) const {
    switch (column) {
    case 0:
        return RunName(run);
    case 1:
        return PhaseName(phase);
    case 2:
        // One decimal more than the axis ticks have, since a stretch can start or end between two
        // ticks.
        return QString::number(static_cast<double>(segment.start) / file_.divisor, 'f',
                               file_.decimals + 1);
    case 3:
        return QString::number(static_cast<double>(segment.end) / file_.divisor, 'f',
                               file_.decimals + 1);
    default:
        return QString::number(segment.BytesPerSecond() / rate_.divisor, 'f', 1);
    }
}

} // namespace chart
