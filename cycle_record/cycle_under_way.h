#pragma once

#include "cycle_record.h"
#include "platform/process/thread_safety.h"
#include "test_cycle/test_state.h"

#include <QByteArray>
#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

namespace cycle_record {

// A cycle that has been started, and its record. The record is begun on the cycle's thread,
// where the volume is looked up, since the lookup follows the directory's path, which a volume
// that does not answer would hold; the front end then finishes it from its view of the
// figures.
class CycleUnderWay {
public:
    // directory: absolute, bytes as the system names it.
    CycleUnderWay(int number, const QByteArray& directory);

    // For the cycle's thread, with its test state, before the cycle.
    std::function<void(const test_cycle::TestState&)> Begin() const;

    // The record with what the cycle reached by test's figures; one ended before it was begun
    // names no volume.
    CycleRecord Record(const test_cycle::TestState& test, bool cancelTaken) const;

private:
    struct Begun {
        platform::Mutex mutex;
        std::optional<CycleRecord> record GUARDED_BY(mutex);
    };

    QDateTime started_;
    int number_;
    QByteArray directory_;
    // Shared with the cycle's thread, which may still hold it after this has gone.
    std::shared_ptr<Begun> begun_;
};

} // namespace cycle_record
