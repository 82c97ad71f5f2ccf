#pragma once

#include "cycle_record.h"

#include <QByteArray>
#include <QDateTime>

namespace cycle_record {

// One cycle in the Prometheus text exposition format, as node_exporter's textfile collector
// reads it: gauges of the cycle's rates in bytes per second, the bytes each phase moved and
// its seconds, the bytes read back wrong and those that could not be read at all, the drive
// under the volume (its name as a label of an info gauge, its size), whether the cycle
// succeeded (and after a failure an info gauge labelled with the step that failed and the
// errno), its number in the run and its end as a Unix time, each labelled with the volume's
// mount point, device and file system and the buffer size. A figure of a phase the cycle did
// not reach, a rate over no time, or a drive not known, is left out.
QByteArray MetricsText(const CycleRecord& record, const QDateTime& ended);

// A label's value in that format: UTF-8, with backslash, double quote and newline escaped. A
// name that is not UTF-8 shows U+FFFD where it is not, as the format takes nothing else.
QByteArray LabelValue(const QByteArray& bytes);

} // namespace cycle_record
