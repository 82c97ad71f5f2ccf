/*
 * Builds the record of one cycle from what was known at its start and what it has measured. The
 * function from Begin fills a slot guarded by a mutex; Record copies that slot and adds the
 * figures.
 */
#include "cycle_under_way.h"

#include "cycle_record_of.h"

namespace cycle_record {

CycleUnderWay::CycleUnderWay(int number, const QByteArray& directory)
    : started_(QDateTime::currentDateTimeUtc()), number_(number), directory_(directory),
      begun_(std::make_shared<Begun>()) {}

std::function<void(const test_cycle::TestState&)> CycleUnderWay::Begin() const {
    // Captures copies and the shared slot, not this, so the function stays usable after the object
    // is gone.
    return [begun = begun_, started = started_, number = number_,
            directory = directory_](const test_cycle::TestState& test) {
        // Built before locking, so Record never waits for the volume lookup.
        CycleRecord record = StartedCycle(started, number, directory, test);
        const platform::MutexLock lock(begun->mutex);
        begun->record = std::move(record);
    };
}

CycleRecord CycleUnderWay::Record(const test_cycle::TestState& test, bool cancelTaken) const {
    CycleRecord record;
    {
        const platform::MutexLock lock(begun_->mutex);
        if (begun_->record) {
            record = *begun_->record;
        } else {
            // Begin's function has stored nothing yet: host and volume stay empty.
            record.timestamp = started_;
            record.cycle = number_;
            record.directory = directory_;
            record.bufferBytes = test.BufferSize;
            record.sizeLimit = test.WriteLimit;
        }
    }
    AddFigures(record, test, cancelTaken);
    return record;
}

} // namespace cycle_record
