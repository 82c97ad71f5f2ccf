#include "history_table.h"

#include "failure_box.h"
#include "history.h"
#include "record_text.h"
#include "save_dialog.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>

#include <algorithm>

namespace results {
namespace {

constexpr int kIndexRole = Qt::UserRole; // the record's place in the history

// Columns of figures, aligned on their last digit.
bool IsFigure(int column) {
    return column >= 5 && column <= 10;
}

} // namespace

HistoryTable::HistoryTable(History& history, QWidget* parent)
    : QTableWidget(parent), history_(history) {
    setAccessibleName(tr("Results history"));
    setColumnCount(static_cast<int>(TableTitles().size()));
    setHorizontalHeaderLabels(TableTitles());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    Fill();
}

const cycle_record::CycleRecord* HistoryTable::RecordAt(int row) const {
    const QTableWidgetItem* cell = item(row, 0);
    if (cell == nullptr)
        return nullptr;
    const auto index = cell->data(kIndexRole).toULongLong();
    const std::vector<cycle_record::CycleRecord>& records = history_.Records();
    return index < records.size() ? &records[index] : nullptr;
}

void HistoryTable::Fill() {
    const std::size_t count = history_.Records().size();
    setRowCount(0);
    setRowCount(static_cast<int>(count));
    for (std::size_t index = 0; index < count; ++index)
        SetRow(static_cast<int>(count - 1 - index), index);
    FitColumns();
}

void HistoryTable::AddNewest() {
    const std::size_t count = history_.Records().size();
    if (count == 0)
        return;
    insertRow(0);
    SetRow(0, count - 1);
    if (count == 1)
        FitColumns();
}

// Long paths would push the figures out of sight: a path column is kept to a width of its
// own, cut off in its middle, where the tool tip has all of it.
void HistoryTable::FitColumns() {
    resizeColumnsToContents();
    const int widest = fontMetrics().averageCharWidth() * 24;
    for (const int column : {1, 2})
        setColumnWidth(column, std::min(columnWidth(column), widest));
}

void HistoryTable::SetRow(int row, std::size_t index) {
    const QStringList texts = TableTexts(history_.Records()[index]);
    for (int column = 0; column < texts.size(); ++column) {
        auto* cell = new QTableWidgetItem(texts[column]);
        if (IsFigure(column))
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (!texts[column].isEmpty())
            cell->setToolTip(texts[column]); // a long path or message, cut off in its column
        setItem(row, column, cell);
    }
    item(row, 0)->setData(kIndexRole, static_cast<qulonglong>(index));
}

QString HistoryTable::SelectedText() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QString text;
    for (int row : rows) {
        QStringList cells;
        for (int column = 0; column < columnCount(); ++column)
            cells << (item(row, column) ? item(row, column)->text() : QString());
        text += cells.join('\t') + '\n';
    }
    return text;
}

void HistoryTable::CopySelected() const {
    QGuiApplication::clipboard()->setText(SelectedText());
}

void HistoryTable::AskWhereToSaveCsv() {
    AskWhereToSave(this, tr("Save History"), tr("CSV files (*.csv)"), QStringLiteral("csv"),
                   QStringLiteral("disk-speed-history.csv"),
                   [this](const QString& path) { SaveCsv(path); });
}

void HistoryTable::SaveCsv(const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(HistoryCsv(history_.Records())) < 0 ||
        !file.commit())
        ShowFailure(this, tr("Could not save file: %1: %2").arg(path, file.errorString()));
}

// The box runs no event loop of its own, so a cycle under way goes on while it is up.
void HistoryTable::AskToClear() {
    const std::size_t count = history_.Records().size();
    const QString question = count == 1 ? tr("Remove the one result from the history?")
                                        : tr("Remove all %1 results from the history?")
                                              .arg(QLocale().toString(qulonglong(count)));
    auto* box = new QMessageBox(QMessageBox::Question, tr("Clear History"), question,
                                QMessageBox::Yes | QMessageBox::Cancel, this);
    box->setDefaultButton(QMessageBox::Cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this](int answer) {
        if (answer == QMessageBox::Yes)
            history_.Clear();
    });
    box->open();
}

void HistoryTable::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy)
        CopySelected();
    else
        QTableWidget::keyPressEvent(event);
}

void HistoryTable::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(tr("Copy"), this, &HistoryTable::CopySelected);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(!selectionModel()->selectedRows().isEmpty());
    menu->addAction(tr("Save as CSV..."), this, &HistoryTable::AskWhereToSaveCsv)
        ->setEnabled(rowCount() > 0);
    menu->addSeparator();
    menu->addAction(tr("Clear History..."), this, &HistoryTable::AskToClear)
        ->setEnabled(rowCount() > 0);
    menu->popup(event->globalPos());
}

} // namespace results
