#pragma once

#include <cstdint>

namespace main_window {

// The test size the user chose last, kept across launches in the user's settings
// ($XDG_CONFIG_HOME/testdiskspeed/testdiskspeed.conf); 0: fill the volume.
std::int64_t RememberedTestSize();
void RememberTestSize(std::int64_t bytes);

} // namespace main_window
