#include "results_window.h"

#include "app/guard/handler_guard.h"
#include "chart/rate_chart.h"
#include "failure_box.h"
#include "history/history.h"
#include "history/history_path.h"
#include "history_table.h"
#include "save_dialog.h"
#include "test_cycle/size_text.h"

#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace results_window {
namespace {

// About four frames: the graph keeps up with the eye. A graph that takes long to draw (a
// slow machine, a long profile) is drawn less often, so that drawing takes at most about a
// fiftieth of the window's thread, which takes the cycle's updates; at least once a second.
constexpr qint64 kRedrawMilliseconds = 60;
constexpr qint64 kCostShare = 50;
constexpr qint64 kLongestRedrawMilliseconds = 1000;

// A run as the legend names it: with what buffer, where, when it started; a name the legend
// cuts short loses the time first, which tells runs of a comparison apart least often.
QString RunName(const cycle_record::CycleRecord& record) {
    return QString("%1, %2, %3")
        .arg(QString::fromStdString(test_cycle::SizeText(record.bufferBytes)),
             QFile::decodeName(record.volume.mountPoint),
             record.timestamp.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

} // namespace

ResultsWindow::ResultsWindow(history::History& history, const test_cycle::RateProfile& write,
                             const test_cycle::RateProfile& read, QWidget* parent)
    : QWidget(parent, Qt::Window), history_(history), write_(write), read_(read),
      chart_(new chart::RateChart), table_(new HistoryTable(history)), progress_(new QLabel),
      failures_(new QLabel), problem_(new QLabel) {
    setWindowTitle(tr("Test Disk Speed Results"));
    // Never larger than the screen, as at a large scale factor it would be.
    QSize size(1000, 700);
    if (const QScreen* shown = screen())
        size = size.boundedTo(shown->availableSize() * 0.9);
    resize(size);

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(chart_);
    splitter->addWidget(table_);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    // The graph gets the room; a few rows of the table show below it.
    splitter->setSizes({460, 240});
    splitter->setChildrenCollapsible(false);
    progress_->setObjectName(QStringLiteral("PhaseProgress"));
    progress_->setTextFormat(Qt::PlainText);
    progress_->setAccessibleName(tr("Progress"));
    progress_->hide();
    failures_->setObjectName(QStringLiteral("DrawnFailures"));
    failures_->setWordWrap(true);
    failures_->setTextFormat(Qt::PlainText);
    failures_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    failures_->setAccessibleName(tr("Failures drawn"));
    failures_->hide();
    problem_->setObjectName(QStringLiteral("HistoryProblem"));
    problem_->setWordWrap(true);
    problem_->setTextFormat(Qt::PlainText);
    problem_->setForegroundRole(QPalette::PlaceholderText);
    problem_->setAccessibleName(tr("History file"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(progress_);
    layout->addWidget(failures_);
    layout->addWidget(problem_);
    ConnectHandlers();
    ShowProblem();
    if (history_.IsLoaded())
        HistoryLoaded();
}

void ResultsWindow::ConnectHandlers() {
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this,
                app::Guarded([this] { close(); }));

    frame_.setInterval(static_cast<int>(kRedrawMilliseconds));
    connect(&frame_, &QTimer::timeout, this, app::Guarded(this, &ResultsWindow::RedrawIfGrown));
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            app::Guarded(this, &ResultsWindow::ShowSelected));
    connect(chart_, &chart::RateChart::savePictureRequested, this,
            app::Guarded(this, &ResultsWindow::AskWhereToSavePicture));
    // After the table's model, which takes the history's events first.
    connect(&history_, &history::History::loaded, this,
            app::Guarded(this, &ResultsWindow::HistoryLoaded));
    connect(&history_, &history::History::added, this,
            app::Guarded(this, &ResultsWindow::CycleAdded));
    connect(&history_, &history::History::cleared, this,
            app::Guarded(this, &ResultsWindow::HistoryCleared));
    connect(&history_, &history::History::problemChanged, this,
            app::Guarded(this, &ResultsWindow::ShowProblem));
}

void ResultsWindow::FollowCycle(bool starting) {
    // The next cycle of the run under way, whose last cycle the graph follows or shows.
    const bool next = following_ || drawsLastCycle_;
    table_->clearSelection();
    table_->setCurrentIndex({});
    following_ = true;
    ShowFailures({});
    // The profiles still hold the last cycle's until the new one clears them.
    if (starting) {
        target_ = {};
        if (next && isVisible()) {
            // The last cycle stays drawn whole until this one has moved something: on memory
            // a cycle takes milliseconds, and a graph emptied as each starts is never seen.
            if (!drawsLastCycle_)
                Redraw();
        } else {
            chart_->Show({}, {});
            drawnPoints_ = 0;
            drawnLast_ = {};
            // Painted now, before the cycle's clock starts, not in its first frame.
            if (isVisible())
                chart_->viewport()->repaint();
        }
        progress_->hide();
    } else if (isVisible()) {
        Redraw();
    }
    frame_.start();
}

// The cycle followed is drawn whole, however short it was.
void ResultsWindow::StopFollowing() {
    if (following_ && isVisible())
        Redraw();
    following_ = false;
    drawsLastCycle_ = false; // a new run starts from an empty graph
    progress_->hide();
    frame_.stop();
}

void ResultsWindow::Redraw() {
    drawsLastCycle_ = false;
    chart_->Show(write_.Points(), read_.Points());
    const test_cycle::RateProfile& growing = read_.Points().empty() ? write_ : read_;
    drawnPoints_ = write_.Points().size() + read_.Points().size();
    drawnLast_ = growing.Points().empty() ? test_cycle::ProfilePoint{} : growing.Points().back();
    const auto progress =
        following_ ? ProgressOf(write_.Points(), read_.Points(), target_) : std::nullopt;
    if (progress)
        progress_->setText(progress->text);
    progress_->setVisible(progress.has_value());
}

void ResultsWindow::RedrawIfGrown() {
    // Hidden, it costs the cycle nothing.
    if (!following_ || !isVisible())
        return;
    const qint64 cost = chart_->DrawingCost() / 1'000'000;
    frame_.setInterval(static_cast<int>(
        std::clamp(cost * kCostShare, kRedrawMilliseconds, kLongestRedrawMilliseconds)));
    // A cycle that has moved nothing yet leaves what is drawn.
    if (write_.Points().empty())
        return;
    const test_cycle::RateProfile& growing = read_.Points().empty() ? write_ : read_;
    const test_cycle::ProfilePoint last = growing.Points().back();
    if (write_.Points().size() + read_.Points().size() == drawnPoints_ &&
        last.seconds == drawnLast_.seconds && last.bytes == drawnLast_.bytes)
        return;
    Redraw();
}

// Each time it is shown, the history is counted (again): other programs may have added to it.
void ResultsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    history_.Load();
    if (following_)
        Redraw();
}

// The selected rows' runs, the first chart::RateChart::kMostRuns of them, newest first.
void ResultsWindow::ShowSelected() {
    history::History::Rows drawn;
    qint64 rows = 0;
    for (const auto& [offset, count] : table_->SelectedRows()) {
        const qint64 some = std::min<qint64>(count, chart::RateChart::kMostRuns - rows);
        if (some <= 0)
            break;
        drawn.push_back({offset, some});
        rows += some;
    }
    if (drawn.empty())
        return;
    // A row picked while a cycle runs is shown until the next cycle starts.
    following_ = false;
    frame_.stop();
    const qint64 asked = ++rowsAsked_;
    history_.Fetch(drawn, true, this, [this, asked](history::History::Records records) {
        app::Guard([&] {
            if (asked == rowsAsked_ && !following_ && !records.empty())
                ShowRecords(std::move(records));
        });
    });
}

// The runs of the records read, and the message of each that failed.
void ResultsWindow::ShowRecords(history::History::Records records) {
    std::vector<chart::DrawnRun> runs;
    QStringList failed;
    for (cycle_record::CycleRecord& record : records) {
        const QString name = RunName(record);
        if (!record.error.isEmpty())
            failed << (records.size() == 1 ? tr("This test failed: %1").arg(record.error)
                                           : tr("%1 failed: %2").arg(name, record.error));
        runs.push_back({name, std::move(record.writeProfile), std::move(record.readProfile),
                        record.readBack.ranges.Ranges(), record.readBack.unreadableRanges.Ranges(),
                        record.ReadBackCompared() ? record.readBack.Lost() : -1});
    }
    drawsLastCycle_ = false;
    chart_->Show(runs);
    ShowFailures(failed);
}

void ResultsWindow::ShowFailures(const QStringList& failed) {
    failures_->setText(failed.join('\n'));
    failures_->setVisible(!failed.isEmpty());
}

// The cycle followed is drawn whole now, before its row is read back.
void ResultsWindow::CycleAdded() {
    if (following_ && isVisible()) {
        Redraw();
        drawsLastCycle_ = true;
    }
    if (following_ || table_->rowCount() == 1)
        table_->selectRow(0);
}

void ResultsWindow::HistoryLoaded() {
    if (!following_ && table_->rowCount() > 0)
        table_->selectRow(0);
    ShowProblem();
}

void ResultsWindow::HistoryCleared() {
    ++rowsAsked_;
    if (!following_) {
        drawsLastCycle_ = false;
        chart_->Show({}, {});
        ShowFailures({});
    }
}

void ResultsWindow::ShowProblem() {
    QStringList lines;
    if (!history_.IsLoaded())
        lines << tr("Reading earlier results from %1...").arg(history_.Path());
    if (!history_.Kept())
        lines << tr("Results are kept for this session only: %1").arg(history_.OpenProblem());
    if (!history_.ReadProblem().isEmpty())
        lines << tr("Earlier results are not shown: %1").arg(history_.ReadProblem());
    if (history_.Waiting() > 0)
        lines << (history_.Waiting() == 1
                      ? tr("A result waits to be kept: another program holds %1 locked.")
                            .arg(history_.Path())
                      : tr("%1 results wait to be kept: another program holds %2 locked.")
                            .arg(history_.Waiting())
                            .arg(history_.Path()));
    if (!history_.WriteProblem().isEmpty())
        lines << tr("Results are not kept after this session: %1").arg(history_.WriteProblem());
    const history::JsonLinesImport& imported = history_.Imported();
    if (!imported.problem.isEmpty())
        lines << tr("Earlier results were not taken in: %1").arg(imported.problem);
    if (imported.damaged > 0) {
        const QString path = history::JsonLinesPathBeside(history_.Path());
        lines << (imported.damaged == 1
                      ? tr("One line of %1 holds no result; it was not taken in, and the file is "
                           "left as it is.")
                            .arg(path)
                      : tr("%1 lines of %2 hold no result; they were not taken in, and the file "
                           "is left as it is.")
                            .arg(imported.damaged)
                            .arg(path));
    }
    problem_->setText(lines.join('\n'));
    problem_->setVisible(!lines.isEmpty());
}

void ResultsWindow::AskWhereToSavePicture() {
    AskWhereToSave(chart_, tr("Save Graph"), tr("PNG images (*.png)"), QStringLiteral("png"),
                   QStringLiteral("disk-speed.png"), [this](const QString& path) {
                       if (!chart_->SavePicture(path))
                           ShowFailure(chart_, tr("Could not save file: %1").arg(path));
                   });
}

} // namespace results_window
