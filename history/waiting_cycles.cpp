/*
 * Puts a queue in memory in front of the store, so that a locked history loses no cycle. Add
 * appends to the queue and Retry writes all of it in one call; the reading methods join both
 * parts, taking the queue as the newer rows.
 */
#include "waiting_cycles.h"

#include <algorithm>

namespace history {
namespace {

cycle_record::CycleRecord Summary(cycle_record::CycleRecord record) {
    record.writeProfile.clear();
    record.readProfile.clear();
    record.readBack.ranges = {};
    record.readBack.unreadableRanges = {};
    return record;
}

} // namespace

void WaitingCycles::Add(cycle_record::CycleRecord record) {
    waiting_.push_back(std::move(record));
    Retry();
}

void WaitingCycles::Retry() {
    if (waiting_.empty())
        return;
    try {
        store_.AppendAll({waiting_.begin(), waiting_.end()});
    } catch (const HistoryLocked&) {
        // The queue stays whole and in order for the next try.
        return;
    } catch (...) {
        // Emptied before the rethrow, or the same cycles would be tried again at the next Add.
        waiting_.clear();
        throw;
    }
    waiting_.clear();
}

qint64 WaitingCycles::Count() {
    return store_.Count() + qint64(waiting_.size());
}

std::vector<cycle_record::CycleRecord> WaitingCycles::Newest(qint64 offset, qint64 count,
                                                             bool profiles) {
    std::vector<cycle_record::CycleRecord> records;
    const qint64 waiting = qint64(waiting_.size());
    for (qint64 row = std::max<qint64>(offset, 0); row < std::min(offset + count, waiting); ++row) {
        // The newest is at the back: with 3 waiting, row 0 is index 2.
        const cycle_record::CycleRecord& record = waiting_[std::size_t(waiting - 1 - row)];
        records.push_back(profiles ? record : Summary(record));
    }
    const qint64 left = count - qint64(records.size());
    if (left > 0) {
        // The store's rows start after the waiting ones: with 3 waiting, offset 5 becomes 2, and
        // offset 2 becomes 0.
        std::vector<cycle_record::CycleRecord> kept =
            store_.Newest(std::max<qint64>(offset - waiting, 0), left, profiles);
        std::move(kept.begin(), kept.end(), std::back_inserter(records));
    }
    return records;
}

void WaitingCycles::ForEachOldest(
    const std::optional<QByteArray>& mountPoint,
    const std::function<void(const cycle_record::CycleRecord&)>& each) {
    // The store's cycles go first, being older than those waiting.
    store_.ForEachOldest(mountPoint, each);
    for (const cycle_record::CycleRecord& record : waiting_)
        if (!mountPoint || record.volume.mountPoint == *mountPoint)
            each(Summary(record));
}

void WaitingCycles::Clear() {
    waiting_.clear();
    store_.Clear();
}

} // namespace history
