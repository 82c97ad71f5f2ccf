#pragma once

#include "measurement.h"

#include <cstdint>

// A cycle run from the window itself (offscreen) by its Run Test button, with the results
// window open and following it, or without it: what the results window costs a test.
Measurement MeasureWindow(const std::string& directory, int bufferSize, bool resultsOpen);

// The same, its write phase ending after writeLimit bytes, with a timer that ticks every
// millisecond on the window's thread: the longest gap between two ticks in each phase is the
// longest the window went without handling its events.
Measurement MeasureWindowEventGaps(const std::string& directory, int bufferSize,
                                   std::int64_t writeLimit);
