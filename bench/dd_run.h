#pragma once

#include "measurement.h"

#include <string>

// dd's write of a file of the given size from /dev/zero with the buffer size as its block size,
// flushed before it stops its clock, then the page cache dropped and dd's read of it into
// /dev/null: what a user would compare the tool with. Its buffer is page-aligned.
Measurement MeasureDd(const std::string& directory, int bufferSize, std::int64_t fileSize);
