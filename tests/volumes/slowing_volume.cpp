/*
 * Builds the nbdkit command line for a drive that turns slow and leaves mounting and teardown to
 * ServedVolume; a build without the plugin reports that as the reason, and constructing the volume
 * throws.
 */
#include "slowing_volume.h"

#include <stdexcept>
#include <vector>

namespace {

std::vector<std::string> Server(std::int64_t size, std::int64_t fast, std::int64_t rate) {
#ifdef TESTDISKSPEED_SLOWING_PLUGIN
    // The values go as plain byte counts, so a fast of 64 MiB becomes "fast=67108864".
    return {TESTDISKSPEED_SLOWING_PLUGIN, "size=" + std::to_string(size),
            "fast=" + std::to_string(fast), "rate=" + std::to_string(rate)};
#else
    (void)size, (void)fast, (void)rate;
    throw std::runtime_error("the slowing drive was not built");
#endif
}

} // namespace

std::string SlowingVolume::UnavailableReason() {
#ifdef TESTDISKSPEED_SLOWING_PLUGIN
    const std::string missing = ServedVolume::UnavailableReason();
    return missing.empty() ? missing : "the slowing volume: " + missing;
#else
    return "the slowing drive was not built: nbdkit-plugin-dev is not installed";
#endif
}

SlowingVolume::SlowingVolume(std::int64_t size, std::int64_t fast, std::int64_t rate)
    : volume_(Server(size, fast, rate)) {}
