#include "interrupts.h"

#include <csignal>

namespace cli {

int Interrupts::Take(const std::function<void()>& cancel) {
    while (const int signal = signals_.Take()) {
        if (signal != SIGINT || interrupted_)
            return signal;
        interrupted_ = true;
        cancel();
    }
    return 0;
}

std::string EndedMessage(int signal, std::optional<test_cycle::CycleFigures::Phase> phase) {
    const std::string name = signal == SIGINT    ? "SIGINT"
                             : signal == SIGTERM ? "SIGTERM"
                             : signal == SIGHUP  ? "SIGHUP"
                             : signal == SIGQUIT ? "SIGQUIT"
                                                 : "signal " + std::to_string(signal);
    std::string message = "Ended by " + name;
    if (phase)
        message += phase == test_cycle::CycleFigures::Phase::Write ? " during the write phase"
                                                                   : " during the read phase";
    return message;
}

} // namespace cli
