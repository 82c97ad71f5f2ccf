#pragma once

#include "cycle_record.h"
#include "platform/files/error.h"
#include "test_cycle/test_state.h"

#include <QByteArray>
#include <QDateTime>

#include <string>

namespace cycle_record {

// The record of a cycle about to start on directory (absolute, bytes as the system names it), at
// the moment started, with test's buffer size and write limit: the volume is looked up in the mount
// table now.
CycleRecord StartedCycle(const QDateTime& started, int cycle, const QByteArray& directory,
                         const test_cycle::TestState& test);

// Adds what the cycle that test has just run (or given up) measured. cancelTaken: a cancel
// was taken during the cycle, or one left from the cycle before carried into it.
void AddFigures(CycleRecord& record, const test_cycle::TestState& test, bool cancelTaken);

// Adds the failure that ended the cycle, its message as the error box and the command line's
// error output give it.
void AddFailure(CycleRecord& record, const std::string& message);
// The same, with the system's error number, and the step that failed for a cycle's.
void AddFailure(CycleRecord& record, const platform::Error& error);

} // namespace cycle_record
