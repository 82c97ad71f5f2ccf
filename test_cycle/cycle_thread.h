#pragma once

#include "cycle_mailbox.h"
#include "message_list.h"
#include "platform/files/system.h"
#include "test_state.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace test_cycle {

// Runs test cycles on a thread of its own, so that the front end's thread never waits for the
// volume under test. The cycle reports into its message list there as it does anywhere; what
// it reports, with its figures as they stood then, is queued here until the front end takes
// it. Nothing here waits for the front end: the cycle's thread only notifies it that something
// is queued and goes on. Every call but the constructor's notify is the front end's.
//
// The cycle's thread has a descriptor table of its own, a copy of the process's as it stands
// when the CycleThread is made, whose copies stay open until it ends: a descriptor that
// another thread opens later is not the cycle's thread's, nor is one that it opens theirs.
// Its standard streams are /dev/null: nothing of the cycle's thread is printed.
class CycleThread {
public:
    using Ended = CycleEnd;

    // The cycle's file routines are system's. notify runs on the cycle's thread when something
    // is queued after all that was queued before it was taken: it must only pass the word on
    // (post an event), never wait or touch what the front end owns, through descriptors open
    // before this.
    CycleThread(platform::System& system, std::function<void()> notify);
    CycleThread(const CycleThread&) = delete;
    CycleThread& operator=(const CycleThread&) = delete;
    // Cancels both phases of a cycle under way and waits for it to end; what it queued is
    // dropped.
    ~CycleThread();

    // Starts one cycle on fileName with the buffer size, write limit, progress interval and
    // Cancelled of settings; a cancel that came after the last cycle's last transfer counts
    // too. lines: the lines of the message list that the queued changes go to. first runs on
    // the cycle's thread, with its test state, before the cycle: for what may wait on the
    // volume.
    void Start(const TestState& settings, int lines, const std::string& fileName,
               std::function<void(const TestState&)> first = {});
    // Ends the phase under way once the transfer under way returns, as Cancelled does.
    void Cancel();
    // Forgets a cancel not taken yet: a new run of cycles starts with none.
    void ForgetCancel();

    // Puts the changes queued since the last call into messages, in order, after the cycle's
    // figures as they stood at the last of them into view. Returns the cycle's end once it
    // has come, and then the thread is idle.
    std::optional<Ended> Take(MessageList& messages, TestState& view);

    // Whether a cycle has started whose end has not been taken.
    bool Running() const { return running_; }
    // Seconds that the file routine under way has waited for the volume; 0 when none is
    // under way.
    double WaitingSeconds() const;

private:
    class Shared;
    // Shared with the cycle's thread.
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    bool running_ = false;
};

} // namespace test_cycle
