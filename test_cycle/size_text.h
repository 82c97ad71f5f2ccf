#pragma once

#include <cstdint>
#include <string>

namespace test_cycle {

// A size as a person reads it, in the largest binary unit it makes at least one of, with three
// significant digits at most and no trailing zeros: "420 MiB", "1.5 GiB", "59.6 GiB", "512 B".
std::string SizeText(std::int64_t bytes);

} // namespace test_cycle
