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

// The column titles, each naming its unit where its figures have none of their own, and a
// cycle's texts in those columns: local date and time, the buffer, MiB/s of each phase and its
// bytes as sizes a person reads ("161 MiB"), the bytes that did not come back as written
// (wrong, or not read at all), whether a phase was cancelled, the directory and its volume, and
// the failure's message. The phase that failed reads "Failed"; one that finished before it
// keeps its figure, and one never reached is empty.
QStringList TableTitles();
QStringList TableTexts(const cycle_record::CycleRecord& record);
// Columns of figures, aligned on their last digit.
bool IsFigureColumn(int column);
// What a cell's tool tip says: the failure's message whole where the cell speaks of it (its
// column, a phase that reads "Failed", the row's first cell), the exact bytes behind a size,
// a text whole; nothing where the cell says all there is.
QString TableToolTip(const cycle_record::CycleRecord& record, int column, const QString& text);

// MiB/s with three figures at least and its digits grouped, as the table shows it; empty
// when no time passed.
QString MebibytesPerSecondText(qint64 bytes, double seconds);

// A cycle as a line of comma-separated values, and the header line: first the JSON lines' field
// names, with figures in full, unrounded and ungrouped, times in UTC, then the table's figures
// under names that say their units (MiB/s, and sizes as a person reads them). A text that a
// spreadsheet would take for a formula starts with an apostrophe.
QByteArray CsvHeader();
QByteArray CsvLine(const cycle_record::CycleRecord& record);

} // namespace history
