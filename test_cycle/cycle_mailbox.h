#pragma once

#include "cycle_figures.h"
#include "message_list.h"
#include "platform/process/thread_safety.h"
#include "test_state.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace test_cycle {

// What a cycle's end brings.
struct CycleEnd {
    std::exception_ptr failure; // what the cycle threw; null when it ran to its end
    bool cancelTaken = false;   // it started cancelled, or took a cancel while it ran
};

// One change of a message list.
struct ListChange {
    enum class Kind { Add, Delete, Clear, Repaint };
    Kind kind;
    std::string line;
    int index = 0;
};

// Carries what a cycle reports from its thread to the front end's: the queue of its message
// list's changes, its figures as they stood at the last of them, and its end. The cycle's
// thread posts and goes on; the front end takes all that is queued when it will. Nothing here
// waits for the front end.
class CycleMailbox {
public:
    // notify runs on the posting thread when a post finds the queue taken since the last
    // notify: it must only pass the word on, never wait.
    explicit CycleMailbox(std::function<void()> notify) : notify_(std::move(notify)) {}

    // The cycle's thread's. A pending change waits for the next post and goes with it.
    void Pend(ListChange change) { pending_.push_back(std::move(change)); }
    void Post(ListChange change, const CycleFigures& figures) EXCLUDES(mutex_);
    void PostEnd(CycleEnd end, const CycleFigures& figures) EXCLUDES(mutex_);

    // No notify from now on: the front end is going.
    void Close() EXCLUDES(mutex_);

    // The front end's: applies the queued changes to messages in order, after the figures of
    // the last post into view. Returns the cycle's end once it has come.
    std::optional<CycleEnd> Take(MessageList& messages, TestState& view) EXCLUDES(mutex_);

private:
    // Queues what add queues and the pending changes before it, with the figures as they stand.
    template <typename Add> void Queue(const CycleFigures& figures, Add add) EXCLUDES(mutex_);

    std::function<void()> notify_;
    std::vector<ListChange> pending_; // the cycle's thread's alone

    platform::Mutex mutex_;
    std::vector<ListChange> queued_ GUARDED_BY(mutex_);
    CycleFigures figures_ GUARDED_BY(mutex_);
    std::optional<CycleEnd> end_ GUARDED_BY(mutex_);
    bool notified_ GUARDED_BY(mutex_) = false; // and not taken since
    bool closed_ GUARDED_BY(mutex_) = false;
};

} // namespace test_cycle
