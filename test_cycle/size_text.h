#pragma once

#include "platform/files/text.h"

#include <cstdint>
#include <string>

namespace test_cycle {

// A size as a person reads it, in the largest binary unit it makes at least one of, with three
// significant digits at most and no trailing zeros: "420 MiB", "1.5 GiB", "59.6 GiB", "512 B".
std::string SizeText(std::int64_t bytes);

// SizeText with the exact count beside it where the unit rounds it: "38.7 MiB (40630288
// bytes)", "512 B". For a count the user may have to look up or compare.
std::string SizeWithBytesText(std::int64_t bytes);
// The same as a part of a message shown in the user's language.
platform::Text SizeWithBytes(std::int64_t bytes);

// A place in a file: "256 KiB, byte 262144", "byte 512". The byte's number is what a tool
// that reads the drive there is given; it comes last, so that a message that ends on it takes
// its period.
std::string OffsetText(std::int64_t offset);
platform::Text Offset(std::int64_t offset);

// A drive's size as it is sold, in decimal units: "32 GB", "67 MB", "1.5 TB".
std::string DriveSizeText(std::int64_t bytes);

} // namespace test_cycle
