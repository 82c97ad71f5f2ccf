#include "call_watch.h"

namespace test_cycle {

double CallWatch::WaitingSeconds() {
    const std::uint64_t own = own_.load(std::memory_order_relaxed);
    const std::uint64_t started = othersStarted_.load(std::memory_order_relaxed);
    const std::uint64_t ended = othersEnded_.load(std::memory_order_relaxed);
    const auto now = std::chrono::steady_clock::now();
    if (!(own & kUnderWay) && started == ended) {
        seenCalls_.reset();
        return 0;
    }
    // Every count only grows: their sum moves whenever one of them does.
    const std::uint64_t calls = own + started + ended;
    if (seenCalls_ != calls) {
        seenCalls_ = calls;
        seenSince_ = now;
    }
    return std::chrono::duration<double>(now - seenSince_).count();
}

} // namespace test_cycle
