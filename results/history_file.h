#pragma once

#include "cycle_record/cycle_record.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace results {

// Where the history of cycles is kept across launches: results.jsonl in the tool's folder of
// $XDG_STATE_HOME, or of ~/.local/state when that is unset or not an absolute path.
QString DefaultHistoryPath();

struct HistoryContents {
    std::vector<cycle_record::CycleRecord> records; // in the order of the file: oldest first
    int damagedLines = 0; // lines that hold no cycle, left in the file as they are
    QString problem;      // why the file could not be read; empty when it could
};

// The cycles the history file at path holds. A missing file is an empty history.
HistoryContents ReadHistory(const QString& path);

// These return why they failed, as a one-line message; empty when they did not.

// Adds line (ending in a newline) at the end of the file at path, making the file (0600) and
// its missing folders (0700) first. A last line left without its newline is ended first, so
// that it stays a line of its own.
QString AppendToHistory(const QString& path, const QByteArray& line);

// Empties the file at path; a missing file is already empty.
QString ClearHistory(const QString& path);

} // namespace results
