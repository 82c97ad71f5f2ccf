#include "slow_volume.h"

std::string SlowVolume::UnavailableReason() {
    const std::string missing = ServedVolume::UnavailableReason();
    return missing.empty() ? missing : "the slow volume: " + missing;
}

// The rate filter lets a volume idle for a while burst at memory speed for up to two seconds'
// worth by default, 5 MB here: a tenth of that keeps every phase at the rate. The filter then
// sleeps for the whole of a request larger than that burst, yet refills only a burst's worth
// meanwhile, so a lone 1 MiB request took 0.6 s instead of 0.4 and the volume's rate fell with
// how few requests were waiting. The blocksize filter in front splits requests to half a
// burst, so that the rate holds at any queue depth.
SlowVolume::SlowVolume(std::int64_t size)
    : volume_({"--filter=blocksize", "--filter=rate", "memory", std::to_string(size),
               "maxdata=256K", kRateOption, "burstiness=0.2"}) {}
