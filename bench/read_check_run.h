#pragma once

#include "measurement.h"

#include <string>

// The tool's cycle as the command line runs it (no window), with the compare of every byte read
// back or, for the benchmark alone, without it: its rates, and in readCpuSeconds the process's
// CPU time from the read phase's first read to the close of its file, in readUserCpuSeconds
// the part of it in user space.
Measurement MeasureReadCheck(const std::string& directory, int bufferSize, bool compare);
