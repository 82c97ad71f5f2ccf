#pragma once

#include "cycle_record/cycle_record.h"

#include <QString>

#include <functional>

namespace history {

// What reading a JSON Lines history of an earlier version found.
struct JsonLinesImport {
    bool found = false; // there was something at the path
    int imported = 0;   // cycles handed on
    int damaged = 0;    // lines that hold no cycle, or are longer than any cycle's line
    // Why it was not read, or not to its end, in the language of the translations installed;
    // empty when it was.
    QString problem;
};

// The longest line taken for a cycle: two full profiles take about a sixteenth of it.
constexpr qsizetype kLongestJsonLine = qsizetype(1) << 20;

// Hands each cycle of the JSON Lines file at path to add, oldest first, reading it line by line
// and only when it is a regular file; the file is left as it is. Nothing at path: not found.
JsonLinesImport ImportJsonLines(const QString& path,
                                const std::function<void(const cycle_record::CycleRecord&)>& add);

} // namespace history
