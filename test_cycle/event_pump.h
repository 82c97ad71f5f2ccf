#pragma once

namespace test_cycle {

// Lets the window handle waiting input while a cycle runs on its thread.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void ProcessPendingEvents() = 0;
};

} // namespace test_cycle
