#pragma once

#include "results/cycle_record.h"
#include "test_cycle/cycle.h"

#include <QByteArray>
#include <QDateTime>

// The record of a cycle about to start on directory (bytes, as the system names it), at the
// moment started, with test's buffer size: the volume is looked up in the mount table now.
results::CycleRecord StartedCycle(const QDateTime& started, int cycle, const QByteArray& directory,
                                  const test_cycle::DiskTest& test);

// Adds what the cycle that test has just run (or given up) measured. cancelTaken: a cancel
// was taken during the cycle, or one left from the cycle before carried into it.
void AddFigures(results::CycleRecord& record, const test_cycle::DiskTest& test, bool cancelTaken);
