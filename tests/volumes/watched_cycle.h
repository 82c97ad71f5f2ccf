#pragma once

#include "page_cache.h"
#include "platform/files/system.h"
#include "test_cycle/event_pump.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// The real file routines, which keep the test file's open descriptor (the only way to it
// once its name is gone) to sample how much of it the page cache holds in each phase. The
// write-behind drops pages from a thread of its own.
class WatchedSystem : public platform::System {
public:
    int CreateNameless(const std::string& path) override;
    int CreateNew(const std::string& path) override;
    ssize_t Read(int handle, void* buffer, std::size_t count) override;
    int FlushData(int handle) override;
    void DropCache(int handle, std::int64_t offset, std::int64_t length) override;
    void Close(int handle) override;

    // Takes a sample of the test file's cached bytes into the peak of the phase under way.
    void Sample();
    bool Reading() const { return reading_; }

    std::int64_t peakWriteCache = 0; // bytes
    std::int64_t peakReadCache = 0;
    // Of the write phase's, the part the cycle still keeps: from the end of what it last asked
    // to drop on. What lies before that the kernel lets go of when it is done with it.
    std::int64_t peakWriteKept = 0;

private:
    int handle_ = -1;
    std::atomic<bool> reading_{false};
    std::atomic<std::int64_t> droppedTo_{0}; // the end of the ranges the write phase asked to drop
    PageCacheProbe probe_;
};

// An event pump that passes each call on, after sampling the page cache and timing the gap
// since the call before. A gap counts for the phase it began in, so the write phase's flush
// is the write phase's.
class WatchingPump : public test_cycle::EventPump {
public:
    WatchingPump(test_cycle::EventPump& events, WatchedSystem& system)
        : events_(events), system_(system) {}

    void ProcessPendingEvents() override;

    // Starts timing gaps: the time from here to the first call counts as one.
    void Start();
    // The last call to here counts as a gap too.
    void Stop();

    std::function<void()> onProcess; // runs before the events are processed
    double longestWriteGap = 0;      // seconds
    double longestReadGap = 0;
    int calls = 0;

private:
    void Mark();

    test_cycle::EventPump& events_;
    WatchedSystem& system_;
    std::chrono::steady_clock::time_point last_{};
    bool lastWasReading_ = false;
};
