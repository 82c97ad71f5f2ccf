#pragma once

#include "cycle_record/cycle_record.h"
#include "history_store.h"

#include <QByteArray>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace history {

// A store's history as it is once the cycles that another program's lock holds back are in:
// they wait here, in order, count as its newest rows, and go in together at the next try. Use
// it on the store's thread only.
class WaitingCycles {
public:
    explicit WaitingCycles(HistoryStore& store) : store_(store) {}

    // Adds record after those waiting, then tries to write them all. Throws platform::Error
    // (never HistoryLocked) for any other fault, the cycles tried then dropped.
    void Add(cycle_record::CycleRecord record);
    // Tries again to write those that wait. Throws as Add does.
    void Retry();
    std::size_t Waiting() const { return waiting_.size(); }

    // As the store's, the cycles that wait the newest.
    qint64 Count();
    std::vector<cycle_record::CycleRecord> Newest(qint64 offset, qint64 count, bool profiles);
    void ForEachOldest(const std::optional<QByteArray>& mountPoint,
                       const std::function<void(const cycle_record::CycleRecord&)>& each);
    // The cycles that wait go too.
    void Clear();

private:
    HistoryStore& store_;
    std::deque<cycle_record::CycleRecord> waiting_;
};

} // namespace history
