#pragma once

#include <cstdint>
#include <string>

// A plain write loop of bytes into a new file in directory, in buffers of bufferSize, flushed
// before the clock stops, as the tool's write phase is timed; the file is removed after. Its
// seconds, or a negative figure when it failed: the reference a test holds the tool to.
double PlainWrite(const std::string& directory, std::int64_t bytes, int bufferSize);
