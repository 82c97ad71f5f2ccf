#pragma once

#include "test_cycle/rate_profile.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace results_window {

// How far the phase under way is and about how long is left at the rate it has gone so far:
// a write phase of what it will fill at most, its size limit or the free space the volume had
// at the start, a read phase of the file written.
struct PhaseProgress {
    double share = 0;        // done, 0 to 1
    double secondsLeft = -1; // -1 until anything has moved
    QString text;            // "Writing: 42% of the free space, about 12 s left"
};

// What the write phase fills at most: its size limit where it has one, else the free space.
struct WriteTarget {
    std::int64_t bytes = -1; // -1: not known
    bool limit = false;
};

// Nothing when there is nothing to tell: no phase has begun, or the write phase's target is
// not known.
std::optional<PhaseProgress> ProgressOf(const std::vector<test_cycle::ProfilePoint>& write,
                                        const std::vector<test_cycle::ProfilePoint>& read,
                                        const WriteTarget& target);

} // namespace results_window
