#pragma once

#include "measurement.h"

bool FioInstalled();

// fio's sequential write, then read, of a file of the given size with the same buffer size.
Measurement MeasureFio(const std::string& directory, int bufferSize, std::int64_t fileSize);
