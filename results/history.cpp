#include "history.h"

#include "history_file.h"
#include "record_json.h"

#include <algorithm>

namespace results {

History::History(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {}

const std::vector<CycleRecord>& History::Records() {
    if (loaded_)
        return records_;
    loaded_ = true;
    HistoryContents contents = ReadHistory(path_);
    records_ = std::move(contents.records);
    damagedLines_ = contents.damagedLines;
    // What this session could not keep goes among the rest by the time it ran.
    for (CycleRecord& record : unsaved_)
        records_.push_back(std::move(record));
    unsaved_.clear();
    std::stable_sort(
        records_.begin(), records_.end(),
        [](const CycleRecord& a, const CycleRecord& b) { return a.timestamp < b.timestamp; });
    SetProblems(contents.problem, writeProblem_);
    return records_;
}

void History::Add(CycleRecord record) {
    const QString problem = AppendToHistory(path_, JsonLine(record));
    if (loaded_)
        records_.push_back(std::move(record));
    else if (!problem.isEmpty())
        unsaved_.push_back(std::move(record));
    SetProblems(readProblem_, problem);
    if (loaded_)
        emit Added();
}

void History::Clear() {
    records_.clear();
    unsaved_.clear();
    loaded_ = true;
    damagedLines_ = 0;
    const QString problem = ClearHistory(path_);
    SetProblems(problem.isEmpty() ? QString() : readProblem_, problem);
    emit Cleared();
}

void History::SetProblems(const QString& reading, const QString& writing) {
    if (reading == readProblem_ && writing == writeProblem_)
        return;
    readProblem_ = reading;
    writeProblem_ = writing;
    emit ProblemChanged();
}

} // namespace results
