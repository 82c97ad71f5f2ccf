#pragma once

#include "cycle_record/cycle_record.h"
#include "platform/files/error.h"
#include "platform/process/thread_safety.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <thread>

namespace cli {

// Keeps each cycle in the history on a thread of its own, so that no cycle waits for the
// database: a cycle that another program's lock holds back waits, in order, and goes in when
// the lock goes. Make it after the signals are taken, as its thread must take none.
class HistoryKeeper {
public:
    // Opens the history at path on the keeper's thread. Throws platform::Error when it cannot
    // be kept there.
    explicit HistoryKeeper(const QString& path);
    HistoryKeeper(const HistoryKeeper&) = delete;
    HistoryKeeper& operator=(const HistoryKeeper&) = delete;
    // What still waits then is not kept.
    ~HistoryKeeper();

    const QString& Path() const { return path_; }
    // Readable when an event waits for TakeEvents, or the last cycle that waited went in.
    int Descriptor() const { return pending_; }

    void Add(cycle_record::CycleRecord record) EXCLUDES(mutex_);

    struct Events {
        bool firstLocked = false;             // the lock was met, for the first time in this run
        std::optional<platform::Error> fault; // other than the lock: the cycle is not kept
    };
    Events TakeEvents() EXCLUDES(mutex_);

    // The cycles given that are not in the history yet.
    std::size_t Unkept() EXCLUDES(mutex_);

private:
    void Keep() EXCLUDES(mutex_);
    void Raise();

    QString path_;
    int pending_ = -1;
    platform::Mutex mutex_;
    std::condition_variable changed_;
    std::deque<cycle_record::CycleRecord> given_ GUARDED_BY(mutex_); // not yet handed to the store
    std::size_t waiting_ GUARDED_BY(mutex_) = 0; // handed, held back by the lock
    bool opened_ GUARDED_BY(mutex_) = false;
    std::optional<std::string> openProblem_ GUARDED_BY(mutex_); // as the user reads it
    bool locked_ GUARDED_BY(mutex_) = false;
    bool lockTold_ GUARDED_BY(mutex_) = false;
    std::optional<platform::Error> fault_ GUARDED_BY(mutex_);
    bool stop_ GUARDED_BY(mutex_) = false;
    std::thread thread_; // last: it uses the others
};

} // namespace cli
