#pragma once

#include "cycle_record.h"

#include <QByteArray>

#include <optional>

namespace cycle_record {

// One cycle as one compact JSON object and a newline: the program's version, the machine's name,
// the start in UTC to the millisecond, the figures of each phase and its rate profile as an array
// of [seconds, bytes], what the compare of the data read back found (bytes checked and wrong, by
// kind, the first and last wrong byte, what a drive that wraps seems to keep, and where in the
// file the wrong data lies as [start, end] ranges), what could not be read at all (its bytes,
// the first, its ranges); a phase not reached has nulls. A failed cycle adds its error, the step
// that failed (error_phase) and the system's error number (error_errno), each null where there
// is none. A rate over no time at all is null. The directory and the volume's mount point are
// text; one that is not UTF-8 also has its bytes in base64 beside it (directory_bytes,
// mount_point_bytes).
QByteArray JsonLine(const CycleRecord& record);

// The cycle a line holds (with or without its newline); nothing when the line is not one:
// not JSON, not an object, or without a valid timestamp, byte counts or profiles, or with a
// name's bytes that are no base64.
std::optional<CycleRecord> RecordFromJsonLine(const QByteArray& line);

} // namespace cycle_record
