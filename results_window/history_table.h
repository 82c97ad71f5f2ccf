#pragma once

#include "cycle_record/cycle_record.h"
#include "history/history.h"

#include <QTableView>

namespace history {
class HistoryModel;
}

namespace results_window {

// The cycles of the history, newest first, one a row, read as they come into view. Ctrl+C
// and the context menu copy the selected rows as tab-separated text; the menu also saves the
// selected rows, those of the current row's volume, or all as CSV, and clears the history,
// after asking.
class HistoryTable : public QTableView {
    Q_OBJECT

public:
    explicit HistoryTable(history::History& history, QWidget* parent = nullptr);

    history::HistoryModel* Model() const { return model_; }
    int rowCount() const;
    // A cell's text; empty while its row is being read.
    QString Text(int row, int column) const;
    // The summary of a row once read; nullptr for none.
    const cycle_record::CycleRecord* RecordAt(int row) const;
    // The selected rows as offset and count, top first.
    history::History::Rows SelectedRows() const;

    void CopySelected();
    void AskWhereToSaveCsv(history::CycleChoice choice);
    // Says in a box when it cannot.
    void SaveCsv(const QString& path, history::CycleChoice choice);
    void AskToClear();

signals:
    // The selected rows have been put on the clipboard.
    void copied();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitColumns();
    void KeepFiguresWhole();

    history::History& history_;
    history::HistoryModel* model_;
};

} // namespace results_window
