/*
 * Serves the table from a cache keyed by row minus the rows added since the last restart. A view
 * asking for the text of an uncached row gets an empty value and starts a page read, whose answer
 * fills the cache and announces the change, so the view asks again. A new cycle goes straight into
 * the cache under the next negative key. When the history is loaded, emptied or counted anew,
 * everything is dropped and the first page is read.
 */
#include "history_model.h"

#include "history.h"
#include "record_text.h"

#include <cstdlib>
#include <limits>

namespace history {
namespace {

constexpr qint64 kPageRows = 256;
// Pages kept: more than any view shows, a little of a history of any size.
constexpr std::size_t kKeptRows = 16 * kPageRows;

// Rounds down below zero too, where plain division would put keys on both sides of zero in page 0:
// key -1 and key -256 are in page -1, key -257 in page -2.
qint64 PageOf(qint64 key) {
    return key >= 0 ? key / kPageRows : -((-key + kPageRows - 1) / kPageRows);
}

} // namespace

HistoryModel::HistoryModel(History& history, QObject* parent)
    : QAbstractTableModel(parent), history_(history) {
    connect(&history_, &History::loaded, this, &HistoryModel::Restart);
    connect(&history_, &History::reset, this, &HistoryModel::Restart);
    connect(&history_, &History::cleared, this, &HistoryModel::Restart);
    connect(&history_, &History::added, this, &HistoryModel::AddNewest);
    // The history may have been loaded before this model connected, and then no signal would come.
    Restart();
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count_;
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(TableTitles().size());
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return TableTitles().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void HistoryModel::Restart() {
    beginResetModel();
    rows_.clear();
    // Answers to reads from before the reset are dropped by the history, so their pages would
    // otherwise stay marked and never be asked for again.
    reading_.clear();
    added_ = 0;
    firstRead_ = false;
    count_ = static_cast<int>(std::min<qint64>(history_.IsLoaded() ? history_.Count() : 0,
                                               std::numeric_limits<int>::max()));
    endResetModel();
    if (count_ > 0)
        Read(0);
}

void HistoryModel::AddNewest(const cycle_record::CycleRecord& summary) {
    beginInsertRows({}, 0, 0);
    ++added_;
    ++count_;
    // With two rows added before, the third gets key -3, and row 0 minus 3 finds it.
    rows_[-added_] = {summary, TableTexts(summary)};
    endInsertRows();
    // An empty table starts no read, so its first cycle has to announce the first rows itself.
    if (count_ == 1 && !firstRead_) {
        firstRead_ = true;
        emit firstRowsRead();
    }
}

void HistoryModel::SetFailureMark(QVariant mark) {
    failureMark_ = std::move(mark);
    if (count_ > 0)
        emit dataChanged(index(0, kStartColumn), index(count_ - 1, kStartColumn),
                         {Qt::DecorationRole});
}

const HistoryModel::Row* HistoryModel::Find(int row) const {
    const auto found = rows_.find(row - added_);
    return found == rows_.end() ? nullptr : &found->second;
}

// The pointer lasts only until a page arrives or the model restarts, as both can erase the row.
const cycle_record::CycleRecord* HistoryModel::RecordAt(int row) const {
    const Row* found = Find(row);
    return found ? &found->record : nullptr;
}

// Asks for the rows of a page of keys, numbered as now.
void HistoryModel::Read(qint64 page) const {
    // Many cells of one page ask before its answer comes; only the first starts a read.
    if (!reading_.insert(page).second)
        return;
    // A page can reach past either end of the table: with 3 rows added, page -1 covers rows -253
    // to 2 and is cut to 0 to 2.
    const qint64 first = std::max<qint64>(page * kPageRows + added_, 0);
    const qint64 last = std::min<qint64>((page + 1) * kPageRows + added_, count_);
    if (last <= first) {
        reading_.erase(page);
        return;
    }
    const qint64 firstKey = first - added_;
    auto* self = const_cast<HistoryModel*>(this);
    // The answer is filed by key, not row: if 2 cycles are added meanwhile, key 0 is row 2 by
    // then.
    history_.Fetch({{first, last - first}}, false, self,
                   [self, firstKey, page](std::vector<cycle_record::CycleRecord> records) {
                       self->reading_.erase(page);
                       self->Take(firstKey, std::move(records));
                   });
}

void HistoryModel::Take(qint64 firstKey, std::vector<cycle_record::CycleRecord> records) {
    // Nothing is announced, but the page is no longer marked, so the next request for its text
    // tries again.
    if (records.empty())
        return;
    qint64 key = firstKey;
    for (cycle_record::CycleRecord& record : records) {
        QStringList texts = TableTexts(record);
        rows_[key++] = {std::move(record), std::move(texts)};
    }
    KeepNear(firstKey);
    const int top = static_cast<int>(std::max<qint64>(firstKey + added_, 0));
    const int bottom = static_cast<int>(std::min<qint64>(key - 1 + added_, count_ - 1));
    if (top <= bottom)
        emit dataChanged(index(top, 0), index(bottom, columnCount() - 1));
    if (!firstRead_) {
        firstRead_ = true;
        emit firstRowsRead();
    }
}

// Lets go of the rows farthest from key, so that memory stays flat as the view scrolls.
void HistoryModel::KeepNear(qint64 key) {
    while (rows_.size() > kKeptRows) {
        const auto first = rows_.begin();
        const auto last = std::prev(rows_.end());
        // Only the two ends of the map are compared, since the farthest key is always one of them.
        if (std::llabs(first->first - key) > std::llabs(last->first - key))
            rows_.erase(first);
        else
            rows_.erase(last);
    }
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count_)
        return {};
    const Row* row = Find(index.row());
    if (row == nullptr) {
        if (role == Qt::DisplayRole)
            Read(PageOf(index.row() - added_));
        return {};
    }
    const QString& text = row->texts.value(index.column());
    const QString& error = row->record.error;
    switch (role) {
    case Qt::DisplayRole:
        return text;
    case Qt::DecorationRole:
        if (index.column() == kStartColumn && !error.isEmpty())
            return failureMark_;
        return {};
    case Qt::ToolTipRole: {
        // A long path or message cut off in its column is read whole here.
        const QString tip = TableToolTip(row->record, index.column(), text);
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::TextAlignmentRole:
        return IsFigureColumn(index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                              : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

} // namespace history
