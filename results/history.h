#pragma once

#include "cycle_record.h"

#include <QObject>
#include <QString>

#include <vector>

namespace results {

// The cycles run, kept across launches in a JSON Lines file. Each cycle added is appended to
// the file at once, whether or not anything shows the history; the file is read only when the
// records are first asked for. A file that cannot be read or written costs only the keeping:
// the cycles of this session are still there, and Problem() says what went wrong.
class History : public QObject {
    Q_OBJECT

public:
    explicit History(QString path, QObject* parent = nullptr);

    const QString& Path() const { return path_; }

    // Oldest first.
    const std::vector<CycleRecord>& Records();
    void Add(CycleRecord record);
    // Empties the file and the records.
    void Clear();

    // Why the file could not be read, and why the last write to it failed, each one line;
    // empty when nothing did.
    const QString& ReadProblem() const { return readProblem_; }
    const QString& WriteProblem() const { return writeProblem_; }
    // Lines of the file that hold no cycle: skipped, and left in the file.
    int DamagedLines() const { return damagedLines_; }

signals:
    void Added(); // at the end of Records(), once they have been asked for
    void Cleared();
    void ProblemChanged();

private:
    void SetProblems(const QString& reading, const QString& writing);

    QString path_;
    bool loaded_ = false;
    std::vector<CycleRecord> records_;
    std::vector<CycleRecord> unsaved_; // added before the file was read, and not in it
    QString readProblem_;
    QString writeProblem_;
    int damagedLines_ = 0;
};

} // namespace results
