#pragma once

#include "measurement.h"

// The tool's own cycle with the window's message list and event processing (offscreen). With
// sampleCache, also how much of its file the page cache held, sampled at each progress update:
// a sample of a large cached file costs milliseconds, so such a cycle's rates are not the
// tool's.
Measurement MeasureTool(const std::string& directory, int bufferSize, bool sampleCache = false);
