#pragma once

#include "measurement.h"

// A plain write loop of the buffer until the file takes no more, flushed before close, then
// the page cache dropped and a plain read loop: the same work as the tool, without it.
Measurement MeasureLoop(const std::string& directory, int bufferSize);
