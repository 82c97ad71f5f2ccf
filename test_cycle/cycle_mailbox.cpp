/*
 * Moves list changes, figures and a cycle's end from one thread to another under one mutex. Posts
 * append to a queue and replace the figures; Take swaps the queue out under the lock and applies
 * it after unlocking, so a slow list does not hold up a post.
 */
#include "cycle_mailbox.h"

#include <iterator>

namespace test_cycle {

template <typename Add> void CycleMailbox::Queue(const CycleFigures& figures, Add add) {
    bool notify = false;
    {
        const platform::MutexLock lock(mutex_);
        queued_.insert(queued_.end(), std::make_move_iterator(pending_.begin()),
                       std::make_move_iterator(pending_.end()));
        pending_.clear();
        add();
        figures_ = figures;
        // Three posts before a Take notify once: the first sets notified_, and only Take clears
        // it.
        notify = !notified_ && !closed_;
        notified_ = true;
    }
    // Called with the mutex released, as a notify that led straight into Take would otherwise lock
    // it twice.
    if (notify && notify_)
        notify_();
}

void CycleMailbox::Post(ListChange change, const CycleFigures& figures) {
    Queue(figures, [&]() REQUIRES(mutex_) { queued_.push_back(std::move(change)); });
}

void CycleMailbox::PostEnd(CycleEnd end, const CycleFigures& figures) {
    Queue(figures, [&]() REQUIRES(mutex_) { end_ = std::move(end); });
}

void CycleMailbox::Close() {
    const platform::MutexLock lock(mutex_);
    closed_ = true;
}

std::optional<CycleEnd> CycleMailbox::Take(MessageList& messages, TestState& view) {
    std::vector<ListChange> changes;
    std::optional<CycleEnd> end;
    {
        const platform::MutexLock lock(mutex_);
        changes.swap(queued_);
        view.Figures = figures_;
        // Leaves end_ empty, so an end is returned only once.
        end.swap(end_);
        notified_ = false;
    }
    for (const ListChange& change : changes) {
        switch (change.kind) {
        case ListChange::Kind::Add:
            messages.Add(change.line);
            break;
        case ListChange::Kind::Delete:
            messages.Delete(change.index);
            break;
        case ListChange::Kind::Clear:
            messages.Clear();
            break;
        case ListChange::Kind::Repaint:
            messages.RepaintNow();
            break;
        }
    }
    return end;
}

} // namespace test_cycle
