#pragma once

#include "cycle_record/cycle_record.h"

#include <QTableWidget>

namespace results {

class History;

// The cycles of the history, newest first, one a row. Ctrl+C and the context menu copy the
// selected rows as tab-separated text; the menu also saves the whole history as CSV and
// clears it, after asking.
class HistoryTable : public QTableWidget {
    Q_OBJECT

public:
    explicit HistoryTable(History& history, QWidget* parent = nullptr);

    // The record of a row; nullptr for none.
    const cycle_record::CycleRecord* RecordAt(int row) const;
    // Rows again from the history's records.
    void Fill();
    // The history's newest record, added at the top.
    void AddNewest();

    QString SelectedText() const;
    void CopySelected() const;
    void AskWhereToSaveCsv();
    // Says in a box when it cannot.
    void SaveCsv(const QString& path);
    void AskToClear();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FitColumns();
    void SetRow(int row, std::size_t index);

    History& history_;
};

} // namespace results
