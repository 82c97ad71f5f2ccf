#pragma once

#include "rate_profile.h"
#include "read_check.h"

#include <cstdint>

namespace test_cycle {

// What a cycle measured and where it stands, as a front end shows and records it. It goes from
// the cycle's thread to the front end whole, so a figure added here reaches both.
struct CycleFigures {
    // The phase a cycle is in, or ended in: the write phase from its start until its results
    // are in the list, then the read phase.
    enum class Phase { Write, Read };

    // Set to end the phase under way after its transfer under way; the cycle clears it after
    // the write phase.
    bool Cancelled = false;
    double StartTime = 0; // days, monotonic
    double WriteTime = 0; // days
    double ReadTime = 0;  // days
    std::int64_t BytesWritten = 0;
    std::int64_t BytesRead = 0;
    // How each phase of the last cycle went: a point at each progress update, and last the
    // point of the phase's reported figures. The one under way grows as the cycle runs.
    RateProfile WriteProfile;
    RateProfile ReadProfile;
    // What the last read phase found when it compared what came back with what was written.
    ReadBackFigures ReadBack;
    Phase CyclePhase = Phase::Write;
    // The bytes that unprivileged users could write on the volume as the cycle's file was
    // made, what a write phase without a limit fills at most; -1 when the volume did not say.
    std::int64_t FreeAtStart = -1;
    // The write-behind window of the last write phase, in bytes.
    std::int64_t WriteBehindWindow = 0;
    // The read-ahead window of the last read phase, in bytes: it starts at the write phase's
    // and follows the pace of the reads.
    std::int64_t ReadAheadWindow = 0;
};

} // namespace test_cycle
