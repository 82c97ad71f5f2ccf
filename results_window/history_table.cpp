#include "history_table.h"

#include "app/guard/handler_guard.h"
#include "failure_box.h"
#include "history/history_model.h"
#include "history/record_text.h"
#include "save_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace results_window {
namespace {

// Rows looked at for a column's width: all of the first page read.
constexpr int kRowsMeasured = 100;

} // namespace

HistoryTable::HistoryTable(history::History& history, QWidget* parent)
    : QTableView(parent), history_(history), model_(new history::HistoryModel(history, this)) {
    setAccessibleName(tr("Results history"));
    model_->SetFailureMark(QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical));
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    // Every row one line high: the view need not ask a row's size before it shows it.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setResizeContentsPrecision(kRowsMeasured);
    connect(model_, &history::HistoryModel::firstRowsRead, this,
            app::Guarded(this, &HistoryTable::FitColumns));
    const auto keepWhole = app::Guarded([this] { KeepFiguresWhole(); });
    connect(model_, &QAbstractItemModel::dataChanged, this, keepWhole);
    connect(model_, &QAbstractItemModel::rowsInserted, this, keepWhole);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, keepWhole);
}

int HistoryTable::rowCount() const {
    return model_->rowCount();
}

QString HistoryTable::Text(int row, int column) const {
    return model_->index(row, column).data().toString();
}

const cycle_record::CycleRecord* HistoryTable::RecordAt(int row) const {
    return model_->RecordAt(row);
}

history::History::Rows HistoryTable::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    history::History::Rows ranges;
    for (const int row : rows) {
        if (!ranges.empty() && ranges.back().first + ranges.back().second == row)
            ++ranges.back().second;
        else
            ranges.push_back({row, 1});
    }
    return ranges;
}

// Long texts are cut off in their middle, where the tool tip has all of them; a path column
// is kept to a width of its own, so that long paths do not push the rest out of sight. The
// figures and the other short columns are as wide as they need.
void HistoryTable::FitColumns() {
    resizeColumnsToContents();
    const int widest = fontMetrics().averageCharWidth() * 24;
    for (const int column : {history::kMountPointColumn, history::kDirectoryColumn})
        setColumnWidth(column, std::min(columnWidth(column), widest));
    for (int column = history::kStartColumn; column <= history::kCancelledColumn; ++column)
        horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
    KeepFiguresWhole();
}

// A figure in view is never cut short: its column widens to it as rows come, are read or are
// scrolled to. It never narrows, so that columns do not jump back and forth on a scroll.
void HistoryTable::KeepFiguresWhole() {
    if (model_->rowCount() == 0)
        return;
    const int top = std::max(0, rowAt(0));
    int bottom = rowAt(viewport()->height() - 1);
    if (bottom < 0)
        bottom = model_->rowCount() - 1;
    for (int column = history::kStartColumn; column <= history::kCancelledColumn; ++column) {
        int widest = columnWidth(column);
        for (int row = top; row <= bottom; ++row)
            widest = std::max(widest, sizeHintForIndex(model_->index(row, column)).width());
        if (widest > columnWidth(column))
            setColumnWidth(column, widest);
    }
}

void HistoryTable::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    KeepFiguresWhole();
}

// Rows not yet read are read for it, so the clipboard gets them when they have come.
void HistoryTable::CopySelected() {
    const history::History::Rows rows = SelectedRows();
    if (rows.empty())
        return;
    history_.Fetch(rows, false, this, [this](const history::History::Records& records) {
        app::Guard([&] {
            QString text;
            for (const cycle_record::CycleRecord& record : records)
                text += history::TableTexts(record).join('\t') + '\n';
            QGuiApplication::clipboard()->setText(text);
            emit copied();
        });
    });
}

void HistoryTable::AskWhereToSaveCsv(history::CycleChoice choice) {
    AskWhereToSave(this, tr("Save History"), tr("CSV files (*.csv)"), QStringLiteral("csv"),
                   QStringLiteral("disk-speed-history.csv"),
                   [this, choice](const QString& path) { SaveCsv(path, choice); });
}

void HistoryTable::SaveCsv(const QString& path, history::CycleChoice choice) {
    history_.SaveCsv(path, std::move(choice), this, [this](const QString& problem) {
        app::Guard([&] {
            if (!problem.isEmpty())
                ShowFailure(this, problem);
        });
    });
}

// The box runs no event loop of its own, so a cycle under way goes on while it is up.
void HistoryTable::AskToClear() {
    const qint64 count = history_.Count();
    const QString question =
        count == 1 ? tr("Remove the one result from the history?")
                   : tr("Remove all %1 results from the history?").arg(QLocale().toString(count));
    auto* box = new QMessageBox(QMessageBox::Question, tr("Clear History"), question,
                                QMessageBox::Yes | QMessageBox::Cancel, this);
    box->setDefaultButton(QMessageBox::Cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this](int answer) {
        app::Guard([&] {
            if (answer == QMessageBox::Yes)
                history_.Clear();
        });
    });
    box->open();
}

void HistoryTable::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy)
        CopySelected();
    else
        QTableView::keyPressEvent(event);
}

void HistoryTable::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool selected = selectionModel()->hasSelection();
    QAction* copy =
        menu->addAction(tr("Copy"), this, app::Guarded(this, &HistoryTable::CopySelected));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(selected);
    menu->addAction(tr("Save Selected as CSV..."), this, app::Guarded([this] {
                        AskWhereToSaveCsv({SelectedRows(), std::nullopt, false});
                    }))
        ->setEnabled(selected);
    const cycle_record::CycleRecord* current = RecordAt(currentIndex().row());
    const QString volume = current ? QFile::decodeName(current->volume.mountPoint) : QString();
    menu->addAction(
            current ? tr("Save All of %1 as CSV...").arg(volume)
                    : tr("Save All of a Volume as CSV..."),
            this,
            app::Guarded([this, mountPoint = current ? current->volume.mountPoint : QByteArray()] {
                AskWhereToSaveCsv({{}, mountPoint, false});
            }))
        ->setEnabled(current != nullptr);
    menu->addAction(tr("Save All as CSV..."), this, app::Guarded([this] {
                        AskWhereToSaveCsv({{}, std::nullopt, true});
                    }))
        ->setEnabled(rowCount() > 0);
    menu->addSeparator();
    menu->addAction(tr("Clear History..."), this, app::Guarded(this, &HistoryTable::AskToClear))
        ->setEnabled(rowCount() > 0);
    menu->popup(event->globalPos());
}

} // namespace results_window
