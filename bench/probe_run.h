#pragma once

#include <cstdint>
#include <string>

// One probe of a volume: its verdict, what it says the drive keeps, what it wrote and how long
// it took.
struct ProbeRun {
    bool ok = false;
    bool counterfeit = false;
    std::int64_t kept = 0;
    std::int64_t step = 0;
    std::int64_t written = 0;
    double seconds = 0;
    std::string failure;
};

ProbeRun MeasureProbe(const std::string& directory);

// One cycle that fills the volume, as the full test does: the seconds of both phases, ended by
// the read-back's failure on a counterfeit.
double MeasureFill(const std::string& directory, int bufferSize);
