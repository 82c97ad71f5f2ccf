#pragma once

namespace test_cycle {

// A test's way in while a cycle runs: handlers that act between transfers, as a user would,
// and may change the test state. The programs give none; their cycles run on a CycleThread.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void ProcessPendingEvents() = 0;
};

} // namespace test_cycle
