#pragma once

namespace test_cycle {

// Lets the window handle waiting input while a cycle runs on its thread.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void ProcessPendingEvents() = 0;
};

// For a cycle whose thread has no events to handle (the window's or the terminal's thread
// handles its own), and for a test state that only shows another thread's figures.
class NoEventPump : public EventPump {
public:
    void ProcessPendingEvents() override {}
};

} // namespace test_cycle
