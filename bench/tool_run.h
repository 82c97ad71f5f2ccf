#pragma once

#include "measurement.h"

namespace test_cycle {
struct TestState;
}

// The tool's own cycle with the window's message list and event processing (offscreen). With
// sampleCache, also how much of its file the page cache held, sampled at each progress update:
// a sample of a large cached file costs milliseconds, so such a cycle's rates are not the
// tool's.
Measurement MeasureTool(const std::string& directory, int bufferSize, bool sampleCache = false);

// What the cycle that test has just run measured: its rates, and whether it read back all it
// wrote.
Measurement MeasurementOf(const test_cycle::TestState& test);
