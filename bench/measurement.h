#pragma once

#include <cstdint>
#include <functional>
#include <string>

// One write phase and one read phase of the same file, as rates in KB per second.
struct Measurement {
    bool ok = false;
    double writeRate = 0;
    double readRate = 0;
    std::int64_t bytes = 0; // the file's size
    long peakMemoryKb = 0;  // of the process that did the work
    // The most of the file the page cache held in each phase, in bytes (the tool only).
    std::int64_t peakWriteCache = 0;
    std::int64_t peakReadCache = 0;
    // The longest time the window's thread handled no event in each phase, in milliseconds,
    // and the bytes written when the write phase's ended (event gaps only).
    double longestWriteGapMs = 0;
    double longestReadGapMs = 0;
    std::int64_t writeGapAtBytes = 0;
};

// Runs work in a child process whose files may grow to fileSizeLimit bytes at most, so that
// the write phase ends at a genuine short write, and returns what it measured.
Measurement RunInChild(std::int64_t fileSizeLimit, const std::function<Measurement()>& work);

// KB per second.
double Rate(std::int64_t bytes, double seconds);
