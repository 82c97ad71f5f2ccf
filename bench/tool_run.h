#pragma once

#include "measurement.h"

// The tool's own cycle with the window's message list and event processing (offscreen).
Measurement MeasureTool(const std::string& directory, int bufferSize);
