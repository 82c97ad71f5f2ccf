/*
 * Sorts the signals that have come into a request to stop gently and a demand to end at once, and
 * words the message for the latter. Take remembers the first interrupt across calls, so a second
 * SIGINT counts as final whether it comes in the same call or a later one.
 */
#include "interrupts.h"

#include <csignal>

namespace cli {

int Interrupts::Take(const std::function<void()>& cancel) {
    while (const int signal = signals_.Take()) {
        // A signal other than SIGINT is returned at once, without a call to cancel, even when no
        // interrupt came before it.
        if (signal != SIGINT || interrupted_)
            return signal;
        interrupted_ = true;
        cancel();
    }
    return 0;
}

platform::Text EndedMessage(int signal, std::optional<test_cycle::CycleFigures::Phase> phase) {
    const platform::Text name = signal == SIGINT    ? platform::Text("SIGINT")
                                : signal == SIGTERM ? platform::Text("SIGTERM")
                                : signal == SIGHUP  ? platform::Text("SIGHUP")
                                : signal == SIGQUIT ? platform::Text("SIGQUIT")
                                                    : platform::Text(TDS_TEXT("cli", "signal %1"),
                                                                     {std::to_string(signal)});
    if (!phase)
        return platform::Text(TDS_TEXT("cli", "Ended by %1"), {name});
    return *phase == test_cycle::CycleFigures::Phase::Write
               ? platform::Text(TDS_TEXT("cli", "Ended by %1 during the write phase"), {name})
               : platform::Text(TDS_TEXT("cli", "Ended by %1 during the read phase"), {name});
}

} // namespace cli
