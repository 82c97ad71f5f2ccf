#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

namespace test_cycle {

// Counts the calls of a cycle's file routines while they are under way, so that the front end
// sees how long the one under way has waited for the volume. The calls of one thread, the
// cycle's, are counted with a store, not an atomic increment: only that thread counts them,
// and a transfer of a few hundred nanoseconds must not pay for more. The calls of any other
// thread (the write-behind's, which may call at once) count apart.
class CallWatch {
public:
    // The thread whose calls are counted with a store; before any call.
    void CountOn(std::thread::id thread) { counting_ = thread; }

    // Runs routine, counted as under way until it returns.
    template <typename Routine> auto Call(Routine routine) {
        if (std::this_thread::get_id() != counting_) {
            othersStarted_.fetch_add(1, std::memory_order_relaxed);
            struct Done {
                CallWatch& watch;
                ~Done() { watch.othersEnded_.fetch_add(1, std::memory_order_relaxed); }
            } done{*this};
            return routine();
        }
        own_.store(++ownCount_, std::memory_order_relaxed);
        struct Done {
            CallWatch& watch;
            ~Done() { watch.own_.store(++watch.ownCount_, std::memory_order_relaxed); }
        } done{*this};
        return routine();
    }

    // Seconds that the call under way has waited; 0 when none is under way. The front end's
    // alone: the call under way is the one it saw last time when no count has moved since. A
    // call of another thread counts too: the cycle's thread may be waiting for one of them,
    // not for a call of its own.
    double WaitingSeconds();

private:
    // Parity of the own count: odd while a call is under way.
    static constexpr std::uint64_t kUnderWay = 1;

    std::thread::id counting_;
    std::uint64_t ownCount_ = 0; // the counting thread's
    std::atomic<std::uint64_t> own_{0};
    std::atomic<std::uint64_t> othersStarted_{0};
    std::atomic<std::uint64_t> othersEnded_{0};

    // The front end's.
    std::optional<std::uint64_t> seenCalls_;
    std::chrono::steady_clock::time_point seenSince_;
};

} // namespace test_cycle
