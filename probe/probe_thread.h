#pragma once

#include "platform/files/system.h"
#include "platform/process/thread_safety.h"
#include "probe_figures.h"
#include "probe_watch.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <thread>

namespace probe {

// A probe on a thread of its own, so that the front end's thread never waits for the volume:
// it cancels it, looks how far it is, and takes its end once told. Every call but ended's is
// the front end's.
class ProbeThread {
public:
    struct End {
        ProbeFigures figures;
        std::exception_ptr failure; // what ended it before its verdict, if anything
    };
    struct Progress {
        ProbeWatch::Stage stage = ProbeWatch::Stage::Preallocating;
        std::int64_t done = 0;
        std::int64_t total = 0;
    };

    // Probes the volume holding directory on system's file routines. ended runs on the probe's
    // thread once it has ended: it must only pass the word on.
    ProbeThread(platform::System& system, const std::string& directory,
                std::function<void()> ended);
    ProbeThread(const ProbeThread&) = delete;
    ProbeThread& operator=(const ProbeThread&) = delete;
    // Cancels the probe and waits for it: its file is given back first.
    ~ProbeThread();

    // Ends the probe at its next step, its file given back.
    void Cancel() { watch_.Cancel(); }
    // The stage last reached, and how far into it.
    Progress Reached() const { return watch_.Reached(); }
    // Once ended has run: the probe's end.
    const End& Join();

private:
    class Watch : public ProbeWatch {
    public:
        void Reached(Stage stage, std::int64_t done, std::int64_t total) override;
        bool Cancelled() override { return cancelled_.load(); }
        void Cancel() { cancelled_.store(true); }
        Progress Reached() const;

    private:
        std::atomic<bool> cancelled_{false};
        mutable platform::Mutex mutex_;
        Progress reached_ GUARDED_BY(mutex_);
    };

    Watch watch_;
    End end_;
    std::thread thread_;
};

} // namespace probe
