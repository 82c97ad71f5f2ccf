#include "graph_table.h"

#include <QCoreApplication>

namespace chart {

void GraphTable::Set(std::vector<Run> runs, const AxisScale& file, const AxisScale& rate) {
    runs_ = std::move(runs);
    file_ = file;
    rate_ = rate;
    rows_ = 0;
    for (const Run& run : runs_)
        for (const auto& phase : run.phases)
            rows_ += static_cast<int>(phase.size());
    ++generation_;
}

QString GraphTable::Header(int column) const {
    switch (column) {
    case 0:
        return QCoreApplication::translate("GraphTable", "Run");
    case 1:
        return QCoreApplication::translate("GraphTable", "Phase");
    case 2:
        return QCoreApplication::translate("GraphTable", "From (%1)").arg(file_.unit);
    case 3:
        return QCoreApplication::translate("GraphTable", "To (%1)").arg(file_.unit);
    case 4:
        return QCoreApplication::translate("GraphTable", "Rate (%1)").arg(rate_.unit);
    default:
        return {};
    }
}

QString GraphTable::Cell(int row, int column) const {
    if (row < 0 || column < 0 || column >= kColumns)
        return {};
    std::size_t at = static_cast<std::size_t>(row);
    for (std::size_t run = 0; run < runs_.size(); ++run)
        for (std::size_t phase = 0; phase < 2; ++phase) {
            const std::vector<RateSegment>& segments = runs_[run].phases[phase];
            if (at >= segments.size()) {
                at -= segments.size();
                continue;
            }
            const RateSegment& segment = segments[at];
            switch (column) {
            case 0:
                return runs_[run].name.isEmpty()
                           ? QCoreApplication::translate("GraphTable", "Run %1").arg(run + 1)
                           : runs_[run].name;
            case 1:
                return phase == 0 ? QCoreApplication::translate("GraphTable", "Write")
                                  : QCoreApplication::translate("GraphTable", "Read");
            case 2:
                return QString::number(static_cast<double>(segment.start) / file_.divisor, 'f',
                                       file_.decimals + 1);
            case 3:
                return QString::number(static_cast<double>(segment.end) / file_.divisor, 'f',
                                       file_.decimals + 1);
            default:
                return QString::number(segment.BytesPerSecond() / rate_.divisor, 'f', 1);
            }
        }
    return {};
}

} // namespace chart
