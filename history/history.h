#pragma once

#include "cycle_record/cycle_record.h"
#include "file_worker.h"
#include "jsonl_import.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace history {

class WaitingCycles;

// Which cycles to save: rows of the table (offset and count, newest first as numbered now),
// those of one volume, or all.
struct CycleChoice {
    std::vector<std::pair<qint64, qint64>> rows; // offset and count
    std::optional<QByteArray> mountPoint;
    bool all = false;
};

// The cycles run, kept across launches in the history database (see HistoryStore), which is
// read and written on a thread of its own, in order, so that a state folder that does not
// answer holds nothing. Nothing is held here but how many cycles there are: rows are read as
// they are asked for. A history that cannot be kept costs only the keeping: this session's
// cycles are still there, and the problems say what went wrong, in the user's language.
//
// Rows are numbered newest first, as this object knows the history: a cycle added is row 0
// at once, and the calls made after it find it there.
class History : public QObject {
    Q_OBJECT

public:
    explicit History(QString path, QObject* parent = nullptr);
    ~History() override;

    const QString& Path() const { return path_; }

    // Counts the cycles, once; loaded() says when. Later calls count again, for the cycles
    // that other programs have added meanwhile, and reset() says when that changed the count.
    void Load();
    bool IsLoaded() const { return loaded_; }
    qint64 Count() const { return count_; }

    void Add(cycle_record::CycleRecord record);
    // Empties the history.
    void Clear();

    using Records = std::vector<cycle_record::CycleRecord>;
    using Rows = std::vector<std::pair<qint64, qint64>>; // offset and count, numbered as now
    // Reads the rows, in the order given, with their profiles when asked; done gets them on
    // this object's thread, unless receiver has gone, or the history was emptied or counted
    // anew since.
    void Fetch(Rows rows, bool profiles, QObject* receiver, std::function<void(Records)> done);
    // Writes the cycles chosen to a CSV file at path, oldest first; done gets why it could not,
    // or an empty text.
    void SaveCsv(const QString& path, CycleChoice choice, QObject* receiver,
                 std::function<void(QString)> done);

    // On disk, across launches; otherwise OpenProblem() says why not.
    bool Kept() const { return kept_; }
    const QString& OpenProblem() const { return openProblem_; }
    // Why the last read failed, and the last write; each one line, empty when it did not.
    const QString& ReadProblem() const { return readProblem_; }
    const QString& WriteProblem() const { return writeProblem_; }
    // Cycles that another program's lock holds back: they are in the rows already, and go into
    // the history, in order, when the lock goes.
    qint64 Waiting() const { return waiting_; }
    // What the import of an earlier version's file found, when this session made the history.
    const JsonLinesImport& Imported() const { return imported_; }

signals:
    void loaded();
    void added(const cycle_record::CycleRecord& summary); // row 0 now; without its profiles
    void cleared();
    void reset(); // rows numbered anew
    void problemChanged();

private:
    struct Store;
    using Work = std::function<std::function<void()>(WaitingCycles&)>;
    void Post(Work work);
    // A write whose failure is the history line's write problem, and whose success clears it.
    void PostWrite(std::function<void(WaitingCycles&)> write);
    void Recount();
    void SetProblem(QString& problem, const QString& text);
    void SetWaiting(qint64 waiting);

    QString path_;
    bool loading_ = false;
    bool loaded_ = false;
    qint64 count_ = 0;
    qint64 addsPosted_ = 0; // cycles added so far
    qint64 generation_ = 0; // times emptied or counted anew: a read from before is not shown
    bool kept_ = true;
    QString openProblem_;
    QString readProblem_;
    QString writeProblem_;
    qint64 waiting_ = 0;
    bool retrying_ = false;
    JsonLinesImport imported_;
    std::shared_ptr<Store> store_; // used on the worker's thread only
    // Last, so that it goes first: its jobs' results come to this object.
    FileWorker worker_;
};

} // namespace history
