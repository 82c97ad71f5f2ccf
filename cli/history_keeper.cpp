/*
 * Moves cycle records from the calling thread to a thread that owns the history store. Add queues
 * a record in given_ and wakes that thread; Keep takes the whole queue under mutex_, works on the
 * store with the mutex released, then publishes the outcome in waiting_, locked_ and fault_. An
 * eventfd tells the other side that an outcome is worth a look, and TakeEvents clears it and reads
 * the shared state. The constructor returns only after the store has been opened, and the
 * destructor joins the thread.
 */
#include "history_keeper.h"

#include "history/history_store.h"
#include "history/waiting_cycles.h"
#include "platform/files/error.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

namespace cli {
namespace {

// Each try at the lock waits this long, so that the keeper stops soon when asked to.
constexpr std::chrono::milliseconds kTryForLock{200};

} // namespace

HistoryKeeper::HistoryKeeper(const QString& path)
    : path_(path), pending_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (pending_ < 0)
        throw platform::Error(platform::Text(TDS_TEXT("cli", "Could not keep the history: %1"),
                                             {std::strerror(errno)}));
    thread_ = std::thread([this] { Keep(); });
    platform::MutexLock lock(mutex_);
    // opened_ says that the attempt to open is over, not that it succeeded: openProblem_ tells the
    // two apart. Keep sets both in one locked section, so this wait cannot see the first without
    // the second.
    lock.Wait(changed_, [this]() REQUIRES(mutex_) { return opened_; });
    if (openProblem_) {
        const std::string problem = *openProblem_;
        lock.Unlock();
        // No destructor runs for an object whose constructor throws, so the thread and the
        // descriptor are released here; destroying a std::thread that is still joinable would
        // terminate the program.
        thread_.join();
        ::close(pending_);
        throw platform::Error(
            platform::Text(TDS_TEXT("cli", "Results cannot be kept: %1"), {problem}));
    }
}

HistoryKeeper::~HistoryKeeper() {
    {
        const platform::MutexLock lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    // The descriptor is closed only after the join, since Keep may still raise it while it
    // finishes its round.
    thread_.join();
    ::close(pending_);
}

void HistoryKeeper::Raise() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(pending_, &one, sizeof one);
}

void HistoryKeeper::Keep() {
    // The connection belongs to this thread: made, used and closed here.
    history::HistoryStore store(path_);
    {
        const platform::MutexLock lock(mutex_);
        opened_ = true;
        if (!store.Opening().kept)
            openProblem_ = store.Opening().problem.toStdString();
    }
    changed_.notify_all();
    if (!store.Opening().kept)
        return;
    history::WaitingCycles waiting(store);
    try {
        store.SetLockWait(kTryForLock);
    } catch (const platform::Error& error) {
        const platform::MutexLock lock(mutex_);
        fault_ = error;
    }
    for (;;) {
        std::vector<cycle_record::CycleRecord> taken;
        {
            platform::MutexLock lock(mutex_);
            // While cycles wait for the lock, the try itself is the pause between tries.
            lock.Wait(changed_, [&]() REQUIRES(mutex_) {
                return stop_ || !given_.empty() || waiting.Waiting() > 0;
            });
            if (stop_)
                return;
            taken.assign(std::make_move_iterator(given_.begin()),
                         std::make_move_iterator(given_.end()));
            given_.clear();
            // Counted from the moment they leave given_, so that Unkept stays right while the
            // store works without the mutex: with 2 held back and 3 taken it says 5 until the
            // round's result replaces the sum.
            waiting_ += taken.size();
        }
        std::optional<platform::Error> fault;
        try {
            for (cycle_record::CycleRecord& record : taken)
                waiting.Add(std::move(record));
            // With nothing new, the wait above ended because older cycles are held back, so this
            // round tries those again.
            if (taken.empty())
                waiting.Retry();
        } catch (const platform::Error& error) {
            fault = error;
        }
        bool changed = false;
        {
            const platform::MutexLock lock(mutex_);
            // Must be computed before locked_ is overwritten below: it is true only in the round
            // where the last cycle held back by the lock went in.
            changed = locked_ && waiting.Waiting() == 0;
            waiting_ = waiting.Waiting();
            locked_ = waiting_ > 0;
            if (locked_ && !lockTold_)
                changed = true;
            // The first fault stays for the rest of the run; a later one neither replaces it nor
            // raises the descriptor.
            if (fault && !fault_) {
                fault_ = fault;
                changed = true;
            }
        }
        changed_.notify_all();
        if (changed)
            Raise();
    }
}

void HistoryKeeper::Add(cycle_record::CycleRecord record) {
    {
        const platform::MutexLock lock(mutex_);
        given_.push_back(std::move(record));
    }
    changed_.notify_all();
}

HistoryKeeper::Events HistoryKeeper::TakeEvents() {
    // Cleared before the state is read. Keep publishes first and raises afterwards, so an outcome
    // that arrives in between leaves the descriptor readable for another call; in the opposite
    // order its notice could be wiped out unseen.
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(pending_, &count, sizeof count);
    const platform::MutexLock lock(mutex_);
    Events events;
    if (locked_ && !lockTold_) {
        lockTold_ = true;
        events.firstLocked = true;
    }
    events.fault = fault_;
    return events;
}

std::size_t HistoryKeeper::Unkept() {
    const platform::MutexLock lock(mutex_);
    return given_.size() + waiting_;
}

} // namespace cli
