#pragma once

#include "measurement.h"

// The tool's own cycle with the window's message list and event processing (offscreen), and
// how much of its file the page cache held, sampled at each progress update.
Measurement MeasureTool(const std::string& directory, int bufferSize);
