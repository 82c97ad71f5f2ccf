#pragma once

#include "cycle_record/cycle_record.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace results {

// The history table's column titles, and a cycle's texts in those columns: local date and
// time, the directory and its volume, the buffer, bytes and KB/sec of each phase with their
// digits grouped, the bytes that did not come back as written, whether a phase was cancelled,
// and the failure's message.
QStringList TableTitles();
QStringList TableTexts(const cycle_record::CycleRecord& record);

// KB/sec with one decimal and its digits grouped, as the table shows it; empty when no time
// passed.
QString KilobytesPerSecondText(qint64 bytes, double seconds);

// The cycles, oldest first, as comma-separated values with a header of the JSON lines' field
// names: figures in full, unrounded and ungrouped, times in UTC.
QByteArray HistoryCsv(const std::vector<cycle_record::CycleRecord>& records);

} // namespace results
