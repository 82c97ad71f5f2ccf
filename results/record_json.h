#pragma once

#include "cycle_record.h"

#include <QByteArray>

#include <optional>

namespace results {

// One cycle as one compact JSON object and a newline, with the field names of the command
// line program's JSON lines and the rate profiles as arrays of [seconds, bytes].
QByteArray JsonLine(const CycleRecord& record);

// The cycle a line holds (with or without its newline); nothing when the line is not one:
// not JSON, not an object, or without a valid timestamp, byte counts or profiles.
std::optional<CycleRecord> RecordFromJsonLine(const QByteArray& line);

} // namespace results
