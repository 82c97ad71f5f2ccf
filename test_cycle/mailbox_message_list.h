#pragma once

#include "cycle_figures.h"
#include "cycle_mailbox.h"
#include "message_list.h"

#include <string>

namespace test_cycle {

// A cycle's message list on its own thread: each change is posted to the mailbox with the
// figures as they stand.
class MailboxMessageList : public MessageList {
public:
    MailboxMessageList(CycleMailbox& mailbox, const CycleFigures& figures)
        : mailbox_(mailbox), figures_(figures) {}

    void Add(const std::string& line) override {
        ++count_;
        mailbox_.Post({ListChange::Kind::Add, line}, figures_);
    }
    // A line is only taken back to be replaced: the front end gets both at once, so that a
    // list it shows or prints when cut off is never a line short.
    void Delete(int index) override {
        --count_;
        mailbox_.Pend({ListChange::Kind::Delete, {}, index});
    }
    int Count() const override { return count_; }
    void Clear() override {
        count_ = 0;
        mailbox_.Post({ListChange::Kind::Clear, {}}, figures_);
    }
    void RepaintNow() override { mailbox_.Post({ListChange::Kind::Repaint, {}}, figures_); }

    // The lines that the front end's list holds as a cycle starts.
    void StartWith(int count) { count_ = count; }

private:
    CycleMailbox& mailbox_;
    const CycleFigures& figures_;
    int count_ = 0;
};

} // namespace test_cycle
