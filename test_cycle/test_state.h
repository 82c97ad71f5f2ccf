#pragma once

#include "cycle_figures.h"

#include <cstdint>

namespace test_cycle {

// What a front end asks of its cycles, and what the last of them measured.
struct TestState {
    // May change while a cycle runs; the cycle keeps the size its buffer was given, and the
    // change counts from the next cycle.
    int BufferSize = 512 * 1024;
    // Bytes after which the write phase ends, as a cancel would end it, after the transfer
    // that reaches them; 0: the volume is filled. The read phase reads back all of it.
    std::int64_t WriteLimit = 0;
    // Shortest time between two progress updates, in seconds: about one display frame, so
    // that a small buffer measures the volume and not the painting. Transfers are still
    // counted and Cancelled still looked at after each one.
    double ProgressInterval = 1.0 / 60;
    CycleFigures Figures;
};

} // namespace test_cycle
