/*
 * Measures a test cycle from the inside: WatchedSystem notes the file's descriptor and phase as
 * calls pass through, and WatchingPump samples the page cache and times gaps at each event call.
 * Creating a file begins the write phase, and the first read ends it.
 */
#include "watched_cycle.h"

#include <algorithm>

int WatchedSystem::CreateNameless(const std::string& path) {
    reading_ = false;
    droppedTo_ = 0;
    handle_ = System::CreateNameless(path);
    return handle_;
}

int WatchedSystem::CreateNew(const std::string& path) {
    reading_ = false;
    droppedTo_ = 0;
    handle_ = System::CreateNew(path);
    return handle_;
}

ssize_t WatchedSystem::Read(int handle, void* buffer, std::size_t count) {
    reading_ = true;
    return System::Read(handle, buffer, count);
}

int WatchedSystem::FlushData(int handle) {
    // The most that the write phase leaves for its flush.
    Sample();
    return System::FlushData(handle);
}

// droppedTo_ only grows within a file, so a range ending earlier does not move it back.
void WatchedSystem::DropCache(int handle, std::int64_t offset, std::int64_t length) {
    // One thread at a time drops, the write-behind's or, reading, the cycle's own.
    if (!reading_ && handle == handle_ && length > 0 && offset + length > droppedTo_)
        droppedTo_ = offset + length;
    System::DropCache(handle, offset, length);
}

void WatchedSystem::Close(int handle) {
    // Sampled before handle_ is cleared, as the probe needs the open descriptor.
    Sample();
    if (handle == handle_)
        handle_ = -1;
    System::Close(handle);
}

void WatchedSystem::Sample() {
    if (handle_ < 0)
        return;
    const std::int64_t cached = probe_.ResidentBytes(handle_);
    std::int64_t& peak = reading_ ? peakReadCache : peakWriteCache;
    peak = std::max(peak, cached);
    if (!reading_)
        peakWriteKept = std::max(peakWriteKept, probe_.ResidentBytes(handle_, droppedTo_));
}

void WatchingPump::ProcessPendingEvents() {
    Mark();
    ++calls;
    system_.Sample();
    if (onProcess)
        onProcess();
    events_.ProcessPendingEvents();
}

void WatchingPump::Start() {
    longestWriteGap = longestReadGap = 0;
    calls = 0;
    last_ = std::chrono::steady_clock::now();
    lastWasReading_ = false;
}

void WatchingPump::Stop() {
    Mark();
}

// The gap is booked before the phase is updated: 0.3 s that began while writing and ended after
// the first read goes to longestWriteGap.
void WatchingPump::Mark() {
    const auto now = std::chrono::steady_clock::now();
    double& longest = lastWasReading_ ? longestReadGap : longestWriteGap;
    longest = std::max(longest, std::chrono::duration<double>(now - last_).count());
    last_ = now;
    lastWasReading_ = system_.Reading();
}
