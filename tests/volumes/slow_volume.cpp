#include "slow_volume.h"

#include <stdexcept>

std::string SlowVolume::UnavailableReason() {
    const std::string missing = ServedVolume::UnavailableReason();
    return missing.empty() ? missing : "the slow volume: " + missing;
}

// The rate filter lets a volume idle for a while burst at memory speed for up to two seconds'
// worth by default: a tenth of that keeps every phase at the rate. The filter then sleeps for
// the whole of a request larger than its bucket, yet refills only a bucket's worth meanwhile,
// so such requests lose rate (a lone 1 MiB request took 0.6 s instead of 0.4) and the volume's
// rate fell with how few requests were waiting. The blocksize filter in front splits requests
// to half a bucket at most, so that the rate holds at any queue depth.
std::vector<std::string> SlowVolume::Server(std::int64_t size, std::int64_t kept) {
    std::vector<std::string> server{"--filter=blocksize", "--filter=rate"};
    if (kept > 0) {
#ifdef TESTDISKSPEED_COUNTERFEIT_PLUGIN
        server.insert(server.end(),
                      {TESTDISKSPEED_COUNTERFEIT_PLUGIN, "size=" + std::to_string(size),
                       "kept=" + std::to_string(kept)});
#else
        throw std::runtime_error("the counterfeit drive was not built");
#endif
    } else {
        server.insert(server.end(), {"memory", std::to_string(size)});
    }
    server.insert(server.end(),
                  {"maxdata=" + std::to_string(kMaxData), "rate=" + std::to_string(kRateBits),
                   "burstiness=" + std::to_string(kBurstMilliseconds / 1000.0)});
    return server;
}

SlowVolume::SlowVolume(std::int64_t size) : volume_(Server(size)) {}

SlowVolume::SlowVolume(std::int64_t size, std::int64_t kept) : volume_(Server(size, kept)) {}
