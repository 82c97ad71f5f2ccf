/*
 * Keeps the cycles in memory and in a file. Add and Clear change records_ at once and post the
 * file work to worker_; each posted function returns a second one that brings the result back to
 * the members. Load merges the file's cycles into those added meanwhile.
 */
#include "history.h"

#include "cycle_record/record_json.h"
#include "history_file.h"

#include <algorithm>
#include <memory>

namespace results {
namespace {

// The same cycle, as the file gives it back.
bool SameCycle(const cycle_record::CycleRecord& a, const cycle_record::CycleRecord& b) {
    return a.timestamp == b.timestamp && a.cycle == b.cycle && a.directory == b.directory;
}

} // namespace

History::History(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)), worker_(this) {}

void History::Load() {
    if (loading_ || loaded_)
        return;
    loading_ = true;
    // The path and the count of clears are copied now, so the reading itself uses no member and
    // the step after it can tell whether Clear ran in between.
    worker_.Post([this, path = path_, clears = clears_] {
        auto contents = std::make_shared<HistoryContents>(ReadHistory(path));
        return [this, contents, clears] {
            // Emptied since: what was read is gone from the file.
            if (clears != clears_)
                *contents = {};
            Merge(std::move(contents->records));
            damagedLines_ = contents->damagedLines;
            readProblem_ = contents->problem;
            loading_ = false;
            loaded_ = true;
            emit ProblemChanged();
            emit Loaded();
        };
    });
}

// The file holds what this session added before it was read, unless the write failed; a cycle
// is kept once.
void History::Merge(std::vector<cycle_record::CycleRecord> file) {
    // The search stops at the file's own cycles, though the vector grows in the loop. A file with
    // A and B and a session with B and C give A, B, C.
    const auto fromFile = static_cast<std::ptrdiff_t>(file.size());
    for (cycle_record::CycleRecord& record : records_)
        if (std::none_of(
                file.begin(), file.begin() + fromFile,
                [&](const cycle_record::CycleRecord& kept) { return SameCycle(kept, record); }))
            file.push_back(std::move(record));
    // Stable, so cycles with equal timestamps keep their order, the file's before the session's.
    std::stable_sort(file.begin(), file.end(),
                     [](const cycle_record::CycleRecord& a, const cycle_record::CycleRecord& b) {
                         return a.timestamp < b.timestamp;
                     });
    records_ = std::move(file);
}

void History::Add(cycle_record::CycleRecord record) {
    // The line is made here, before the record is moved from below.
    worker_.Post([this, path = path_, line = cycle_record::JsonLine(record)] {
        const QString problem = AppendToHistory(path, line);
        return [this, problem] {
            SetProblems(readProblem_, problem);
        };
    });
    records_.push_back(std::move(record));
    emit Added();
}

void History::Clear() {
    records_.clear();
    damagedLines_ = 0;
    ++clears_;
    worker_.Post([this, path = path_] {
        const QString problem = ClearHistory(path);
        return [this, problem] {
            // Emptying the file also ends the reading problem; if that fails, the problem stands.
            SetProblems(problem.isEmpty() ? QString() : readProblem_, problem);
        };
    });
    emit Cleared();
    emit ProblemChanged();
}

void History::SetProblems(const QString& reading, const QString& writing) {
    if (reading == readProblem_ && writing == writeProblem_)
        return;
    readProblem_ = reading;
    writeProblem_ = writing;
    emit ProblemChanged();
}

} // namespace results
