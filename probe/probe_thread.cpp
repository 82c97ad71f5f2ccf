/*
 * Runs one probe on its own thread. The outcome crosses in end_, which has no lock: the probe's
 * thread fills it before calling ended, and Join reads it only after joining. Progress is read
 * while the probe runs, so a mutex guards it.
 */
#include "probe_thread.h"

#include "probe.h"

namespace probe {

ProbeThread::ProbeThread(platform::System& system, const std::string& directory,
                         std::function<void()> ended) {
    thread_ = std::thread([this, &system, directory, ended = std::move(ended)] {
        try {
            end_.figures = Probe(system, &watch_).Run(directory);
        } catch (...) {
            // An exception leaving the thread's function would end the program; cancellation
            // arrives here too.
            end_.failure = std::current_exception();
        }
        ended();
    });
}

ProbeThread::~ProbeThread() {
    watch_.Cancel();
    if (thread_.joinable())
        thread_.join();
}

const ProbeThread::End& ProbeThread::Join() {
    if (thread_.joinable())
        thread_.join();
    return end_;
}

void ProbeThread::Watch::Reached(Stage stage, std::int64_t done, std::int64_t total) {
    const platform::MutexLock lock(mutex_);
    reached_ = {stage, done, total};
}

ProbeThread::Progress ProbeThread::Watch::Reached() const {
    const platform::MutexLock lock(mutex_);
    return reached_;
}

} // namespace probe
