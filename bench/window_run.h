#pragma once

#include "measurement.h"

// A cycle run from the window itself (offscreen) by its Run Test button, with the results
// window open and following it, or without it: what the results window costs a test.
Measurement MeasureWindow(const std::string& directory, int bufferSize, bool resultsOpen);
