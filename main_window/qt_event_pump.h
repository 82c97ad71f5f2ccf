#pragma once

#include "test_cycle/event_pump.h"

#include <QCoreApplication>

// Runs the window's handlers for waiting input while a cycle runs. A handler's exception is
// shown by the application object there and never reaches the cycle.
class QtEventPump : public test_cycle::EventPump {
public:
    void ProcessPendingEvents() override { QCoreApplication::processEvents(); }
};
