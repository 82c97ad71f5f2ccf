#pragma once

#include "test_cycle/event_pump.h"

#include <csignal>

namespace cli {

// Takes SIGINT and SIGTERM for as long as it lives. The first only marks the run as
// interrupted, for the event pump to turn into a cancel; a second one ends the process at once
// with status 130. The handler does nothing more than that: the cycle's own code does the rest.
class InterruptWatch {
public:
    InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;
    ~InterruptWatch();

    bool Interrupted() const;

private:
    struct sigaction previousInterrupt_ {};
    struct sigaction previousTerminate_ {};
};

// The cycle's event pump: the only input a terminal run takes is an interrupt, which cancels
// the running phase, once.
class InterruptPump : public test_cycle::EventPump {
public:
    explicit InterruptPump(const InterruptWatch& watch) : watch_(watch) {}

    // The flag that a cancel sets: the test state's Cancelled.
    void CancelThrough(bool& cancelled) { cancelled_ = &cancelled; }

    void ProcessPendingEvents() override;

    // Whether the interrupt has been turned into a cancel.
    bool Taken() const { return taken_; }

private:
    const InterruptWatch& watch_;
    bool* cancelled_ = nullptr;
    bool taken_ = false;
};

} // namespace cli
