#pragma once

#include "cycle_record/cycle_record.h"
#include "file_worker.h"

#include <QObject>
#include <QString>

#include <vector>

namespace results {

// The cycles run, kept across launches in a JSON Lines file. Each cycle added is appended to
// the file at once, whether or not anything shows the history; the file is read only once its
// records are asked for. The file is read and written off the window's thread, in order, so
// that a state folder that does not answer holds nothing. A file that cannot be read or
// written costs only the keeping: this session's cycles are still there, and ReadProblem()
// and WriteProblem() say what went wrong.
class History : public QObject {
    Q_OBJECT

public:
    explicit History(QString path, QObject* parent = nullptr);

    const QString& Path() const { return path_; }

    // Starts reading the file, once; Loaded() says when it has been read.
    void Load();
    bool IsLoaded() const { return loaded_; }

    // Oldest first: this session's cycles, and once loaded the file's.
    const std::vector<cycle_record::CycleRecord>& Records() const { return records_; }
    void Add(cycle_record::CycleRecord record);
    // Empties the file and the records.
    void Clear();

    // Why the file could not be read, and why the last write to it failed, each one line;
    // empty when nothing did.
    const QString& ReadProblem() const { return readProblem_; }
    const QString& WriteProblem() const { return writeProblem_; }
    // Lines of the file that hold no cycle: skipped, and left in the file.
    int DamagedLines() const { return damagedLines_; }

signals:
    void Loaded();
    void Added(); // at the end of Records()
    void Cleared();
    void ProblemChanged();

private:
    void Merge(std::vector<cycle_record::CycleRecord> file);
    void SetProblems(const QString& reading, const QString& writing);

    QString path_;
    bool loading_ = false;
    bool loaded_ = false;
    std::vector<cycle_record::CycleRecord> records_;
    QString readProblem_;
    QString writeProblem_;
    int damagedLines_ = 0;
    int clears_ = 0; // times emptied, so that a read from before is not shown after
    // Last, so that it goes first: its jobs' results come to this object.
    FileWorker worker_;
};

} // namespace results
