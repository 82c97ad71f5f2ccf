#pragma once

#include "test_cycle/event_pump.h"

#include <QCoreApplication>

namespace main_window {

// Runs the window's handlers for waiting input while a cycle runs. Each handler stops its own
// exceptions and shows them in the error box, so none reaches the cycle.
class QtEventPump : public test_cycle::EventPump {
public:
    void ProcessPendingEvents() override { QCoreApplication::processEvents(); }
};

} // namespace main_window
