#pragma once

#include "cycle_record/cycle_record.h"
#include "phase_progress.h"

#include "test_cycle/rate_profile.h"

#include <QTimer>
#include <QWidget>

class QLabel;

namespace chart {
class RateChart;
}
namespace history {
class History;
}

namespace results_window {

class HistoryTable;

// The rate graph of cycles above the table of the history. While a cycle runs the graph
// follows it, from the profiles the cycle grows, redrawn at most once a frame; otherwise, and
// once the user picks rows (Ctrl and Shift pick several), it shows the selected rows' cycles,
// up to chart::RateChart::kMostRuns, and under it the message of each one that failed. While it
// follows a cycle, a line under the graph says how far the phase is and about how long is left.
// Escape and Ctrl+W close it; closing only hides it: nothing of a running cycle waits on it. It
// asks where to save the graph's picture when the graph's menu asks for it.
class ResultsWindow : public QWidget {
    Q_OBJECT

public:
    // Counts history's cycles each time it is shown; write and read are the profiles of the
    // running cycle.
    ResultsWindow(history::History& history, const test_cycle::RateProfile& write,
                  const test_cycle::RateProfile& read, QWidget* parent = nullptr);

    // The graph follows the running cycle until the history gets its record; starting: the
    // cycle is only now starting, and its profiles are not yet its own.
    void FollowCycle(bool starting);
    // The run of cycles has ended, with or without a record.
    void StopFollowing();
    // What the write phase of the cycle followed fills at most, for its progress.
    void SetWriteTarget(const WriteTarget& target) { target_ = target; }

    chart::RateChart* Chart() const { return chart_; }
    HistoryTable* Table() const { return table_; }

    // Asks where to save the graph's picture, as PNG; says in a box when it cannot.
    void AskWhereToSavePicture();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ConnectHandlers();
    void Redraw();
    void RedrawIfGrown();
    void ShowSelected();
    void ShowRecords(std::vector<cycle_record::CycleRecord> records);
    void ShowFailures(const QStringList& failed);
    void HistoryLoaded();
    void CycleAdded();
    void HistoryCleared();
    void ShowProblem();

    history::History& history_;
    const test_cycle::RateProfile& write_;
    const test_cycle::RateProfile& read_;
    chart::RateChart* chart_;
    HistoryTable* table_;
    QLabel* progress_; // of the cycle followed
    QLabel* failures_; // of the runs drawn
    QLabel* problem_;
    QTimer frame_;
    bool following_ = false;
    bool drawsLastCycle_ = false; // the graph is the last cycle of the run under way, whole
    WriteTarget target_;
    qint64 rowsAsked_ = 0; // rows asked to be drawn: only the last one asked is
    std::size_t drawnPoints_ = 0;
    test_cycle::ProfilePoint drawnLast_;
};

} // namespace results_window
