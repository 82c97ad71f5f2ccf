#pragma once

#include <cstdint>

// One run on a fresh faulty drive: a cycle on the healthy drive, then one whose read phase
// meets a stretch of the file that the drive cannot read, the same size and buffer; the read
// phase's seconds of each.
struct UnreadableRun {
    bool ok = false;
    double healthySeconds = 0;
    double faultySeconds = 0;
    std::int64_t unreadable = 0; // bytes the second cycle counted
};

// fileSize bytes, badLength bad bytes from about file offset badAt on (further on where the
// file is not in one piece there on the drive); each cycle runs in a child with fileSize as its
// file-size limit.
UnreadableRun MeasureUnreadable(int bufferSize, std::int64_t fileSize, std::int64_t badAt,
                                std::int64_t badLength);
