#pragma once

#include "cycle_record/cycle_record.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>

#include <map>
#include <set>

namespace history {

class History;

// The cycles of the history as a table, newest first, one a row; its rows are read as a view
// asks for them, a page at a time, and only the pages near those last asked for are kept.
// A row not read yet shows empty until its page comes.
class HistoryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit HistoryModel(History& history, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The summary of a row (no profiles) once it has been read; nullptr until then.
    const cycle_record::CycleRecord* RecordAt(int row) const;
    // What the first cell of a failed cycle's row shows beside its text: the view's icon, as
    // the model knows no widgets. None until it is set.
    void SetFailureMark(QVariant mark);

signals:
    // The first rows after a reset have come.
    void firstRowsRead();

private:
    struct Row {
        cycle_record::CycleRecord record;
        QStringList texts;
    };

    void Restart();
    void AddNewest(const cycle_record::CycleRecord& summary);
    const Row* Find(int row) const;
    void Read(qint64 page) const;
    void Take(qint64 first, std::vector<cycle_record::CycleRecord> records);
    void KeepNear(qint64 key);

    History& history_;
    // Rows by key: their row less the rows added at the top since the model began, so that a
    // row added moves no key.
    mutable std::map<qint64, Row> rows_;
    mutable std::set<qint64> reading_; // pages of keys asked for
    qint64 added_ = 0;
    int count_ = 0;
    bool firstRead_ = false;
    QVariant failureMark_;
};

} // namespace history
