#pragma once

#include "cycle_record/cycle_record.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace history {

// The history table's columns: the figures first, so that they stay in view in a narrow
// window, the names of where the cycle ran after them.
enum TableColumn {
    kStartColumn,
    kBufferColumn,
    kWriteRateColumn,
    kReadRateColumn,
    kWrittenColumn,
    kReadColumn,
    kLostColumn,
    kCancelledColumn,
    kMountPointColumn,
    kDirectoryColumn,
    kFileSystemColumn,
    kDeviceColumn,
    kErrorColumn,
};

// The column titles, and a cycle's texts in those columns: local date and time, the buffer,
// MB/sec of each phase (MB: 1024 KB) and its bytes with their digits grouped, the bytes that
// did not come back as written (wrong, or not read at all), whether a phase was cancelled, the
// directory and its volume, and the failure's message. A failed cycle's rates read "Failed".
QStringList TableTitles();
QStringList TableTexts(const cycle_record::CycleRecord& record);
// Columns of figures, aligned on their last digit.
bool IsFigureColumn(int column);

// MB/sec with three figures at least and its digits grouped, as the table shows it; empty
// when no time passed.
QString MegabytesPerSecondText(qint64 bytes, double seconds);

// A cycle as a line of comma-separated values, and the header line of the JSON lines' field
// names: figures in full, unrounded and ungrouped, times in UTC. A text that a spreadsheet
// would take for a formula starts with an apostrophe.
QByteArray CsvHeader();
QByteArray CsvLine(const cycle_record::CycleRecord& record);

} // namespace history
