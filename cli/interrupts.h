#pragma once

#include "platform/files/text.h"
#include "platform/process/ending_signals.h"
#include "test_cycle/cycle_figures.h"

#include <functional>
#include <optional>
#include <string>

namespace cli {

// What the signals that end a program mean to a run of cycles, taken for as long as this
// lives (make it before the cycle's thread): the first SIGINT ends the phase under way and
// starts no further cycle; a second, SIGTERM, SIGHUP or SIGQUIT ends the program at once.
class Interrupts {
public:
    // Readable while a signal waits to be taken.
    int Descriptor() const { return signals_.Descriptor(); }

    // Takes the signals that came: a first interrupt goes to cancel. Returns the signal that
    // ends the program, 0 when none came.
    int Take(const std::function<void()>& cancel);
    // Whether an interrupt has come.
    bool Interrupted() const { return interrupted_; }

private:
    platform::EndingSignals signals_;
    bool interrupted_ = false;
};

// "Ended by SIGTERM during the write phase", without the phase when no cycle was under way.
platform::Text EndedMessage(int signal, std::optional<test_cycle::CycleFigures::Phase> phase);

} // namespace cli
