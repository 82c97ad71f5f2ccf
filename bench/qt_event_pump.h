#pragma once

#include "test_cycle/event_pump.h"

#include <QCoreApplication>

// The benchmark's cycle on the thread of a list on the screen, as a tool whose cycle runs where
// its window paints would: the list's waiting events are handled between transfers.
class QtEventPump : public test_cycle::EventPump {
public:
    void ProcessPendingEvents() override { QCoreApplication::processEvents(); }
};
