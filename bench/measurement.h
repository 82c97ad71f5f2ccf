#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// One write phase and one read phase of the same file, as rates in KB per second.
struct Measurement {
    bool ok = false;
    double writeRate = 0;
    double readRate = 0;
    std::int64_t bytes = 0;    // the file's size
    long peakMemoryKb = 0;     // of the process that did the work
    double readCpuSeconds = 0; // of the read phase, where measured
    double readUserCpuSeconds = 0;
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
// the write phase ends at a genuine short write, and returns the bytes it gave back; empty
// when the child did not give them.
std::string RunInChildForBytes(std::int64_t fileSizeLimit,
                               const std::function<std::string()>& work);

// The same for figures that are plain bytes; a default-made value when the child failed.
template <typename Figures>
Figures RunInChildFor(std::int64_t fileSizeLimit, const std::function<Figures()>& work) {
    static_assert(std::is_trivially_copyable_v<Figures>);
    const std::string bytes = RunInChildForBytes(fileSizeLimit, [&] {
        const Figures figures = work();
        return std::string(reinterpret_cast<const char*>(&figures), sizeof figures);
    });
    Figures figures{};
    if (bytes.size() == sizeof figures)
        std::memcpy(&figures, bytes.data(), sizeof figures);
    return figures;
}

// What it measured, with the child's peak memory.
Measurement RunInChild(std::int64_t fileSizeLimit, const std::function<Measurement()>& work);

// KB per second.
double Rate(std::int64_t bytes, double seconds);

// The middle of values, or the mean of the two middle ones; 0 for none.
double Median(std::vector<double> values);
