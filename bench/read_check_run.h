#pragma once

#include "measurement.h"

#include <string>

// The tool's cycle as the command line runs it (no window), with the compare of every byte read
// back or, for the benchmark alone, without it: its rates, and in readCpuSeconds the process's
// CPU time from the read phase's first read to the close of its file, in readUserCpuSeconds
// the part of it in user space.
Measurement MeasureReadCheck(const std::string& directory, int bufferSize, bool compare);

// The compare alone: the CPU seconds per GiB it takes over transfers of bufferSize bytes that
// are in the cache, as a transfer just read is, without any read. What one thread that reads and
// compares must spend on top of the reads, at least; a negative value when it found data wrong.
double CompareAloneSecondsPerGib(int bufferSize);
