#pragma once

#include "test_cycle/event_pump.h"

#include <functional>

// An event pump that runs what a test puts in it, standing in for the user's input.
class ScriptedPump : public test_cycle::EventPump {
public:
    void ProcessPendingEvents() override {
        ++calls;
        if (onProcess)
            onProcess();
    }

    std::function<void()> onProcess;
    int calls = 0;
};
