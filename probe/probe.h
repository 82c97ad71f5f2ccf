#pragma once

#include "probe_figures.h"
#include "probe_watch.h"

#include "platform/files/error.h"
#include "platform/files/system.h"

#include <string>

namespace probe {

// The name the probe's file takes where the file system cannot make one without a name.
inline const std::string kProbeFileName = "Disk Speed Probe File";

// A probe that cannot work on this volume, saying why and that the full test can.
class ProbeRefused : public platform::Error {
public:
    using platform::Error::Error;
};

// A probe ended by its watch before its verdict.
class ProbeCancelled : public platform::Error {
public:
    ProbeCancelled()
        : platform::Error(platform::Text(TDS_TEXT("probe", "The probe was cancelled"))) {}
};

// Looks for a drive that keeps less than it shows without filling it. The space free to users
// goes to one file (preallocated, so nothing of it is written), whose places on the drive
// FIEMAP tells. Spread stamps, one block every step of places, each naming its place and a
// key drawn for this probe, go over the file; then its lowest places are written whole, which
// also pushes the stamps out of any cache the drive has. Read back past the page cache: a
// stamp that comes back from another place names the distance a wrapping drive repeats at; one
// lost from some place on puts the end of what the drive keeps between it and the last one
// that came back, which further stamps narrow. The file has no name where the file system
// allows it, and is given back on every exit. Runs on the calling thread; watch, if any, sees
// it go and may cancel it.
class Probe {
public:
    explicit Probe(platform::System& system, ProbeWatch* watch = nullptr);

    // Probes the volume holding directory. Throws ProbeRefused where the file system cannot
    // preallocate the file or tell where it lies, or the free space is too small;
    // ProbeCancelled; platform::Error for a file that cannot be made, written or read.
    ProbeFigures Run(const std::string& directory);

    // The least free space worth probing.
    static constexpr std::int64_t kLeastFree = std::int64_t(16) << 20;

private:
    platform::System& system_;
    ProbeWatch* watch_;
};

} // namespace probe
