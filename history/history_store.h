#pragma once

#include "cycle_record/cycle_record.h"
#include "jsonl_import.h"
#include "platform/files/error.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;

namespace history {

// A write that found the history's lock held by another program for longer than the store
// waits: nothing of it was written, and the same write may be tried again.
class HistoryLocked : public platform::Error {
public:
    using platform::Error::Error;
};

// How the history came to be open.
struct HistoryOpening {
    // On disk, across launches; otherwise in memory, for this session only, and problem says
    // why, in the language of the translations installed.
    bool kept = false;
    QString problem;
    // This opening made the history: what it found of an earlier version's JSON Lines file
    // beside it, which is read once, here, and left in place.
    JsonLinesImport imported;
};

// The cycles run, kept in an SQLite database of this program: one row per cycle with its
// summary, its profiles in a table of their own, read only when asked for. Several stores,
// in this process and others, may write to one history at once: each takes the database's
// lock in turn (write-ahead log, waiting for a busy lock), so none loses a cycle. A history
// of an earlier version is brought up to this one as it is opened; one of a newer version is
// left alone.
//
// One connection, which belongs to the thread that made the store: use it on that thread
// only. Anything at the path that is not a history of this program (a link to a device, a
// FIFO, a folder, another file) is neither read nor overwritten, nor is a link followed; the
// store then keeps the session's cycles in memory. The other calls throw platform::Error with a
// one-line message, HistoryLocked when the lock did not come in time.
class HistoryStore {
public:
    // An empty path: a history in memory from the start.
    explicit HistoryStore(const QString& path);
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;
    ~HistoryStore();

    const QString& Path() const { return path_; }
    const HistoryOpening& Opening() const { return opening_; }
    // How long a write waits for another program's lock before it throws HistoryLocked.
    void SetLockWait(std::chrono::milliseconds wait);

    void Append(const cycle_record::CycleRecord& record);
    // In one transaction: many cycles at the cost of one.
    void AppendAll(const std::vector<cycle_record::CycleRecord>& records);
    qint64 Count();
    // count cycles, newest first, from the offset-th newest on; their profiles only when
    // asked for.
    std::vector<cycle_record::CycleRecord> Newest(qint64 offset, qint64 count, bool profiles);
    // Each cycle's summary, oldest first: every one, or those of the volume at mountPoint.
    void ForEachOldest(const std::optional<QByteArray>& mountPoint,
                       const std::function<void(const cycle_record::CycleRecord&)>& each);
    // Removes every cycle, and gives the space back when no one else is reading.
    void Clear();

private:
    void OpenOnDisk();
    void Create();
    void OpenInMemory();
    void Disconnect();
    QSqlDatabase Connect(const QString& file, const QString& name, bool readOnly = false);
    void Prepare();
    void Insert(const cycle_record::CycleRecord& record);
    void Check() const;
    void CheckVersion();

    QString path_;
    QString connection_;
    QSqlDatabase database_;
    std::unique_ptr<QSqlQuery> insertCycle_;
    std::unique_ptr<QSqlQuery> insertProfiles_;
    HistoryOpening opening_;
    platform::Text unusable_; // why no history at all can be kept; empty when one can
};

} // namespace history
