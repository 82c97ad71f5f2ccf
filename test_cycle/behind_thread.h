#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace test_cycle {

// Takes a file up to a position that only moves on, on a thread of its own, so that the
// kernel's work for it runs beside the writes instead of between them. Each step goes from
// where the last one ended to the position handed on last; where no thread can be had, the
// steps run in line.
class BehindThread {
public:
    // 0, or the error number of a step that failed.
    using Step = std::function<int(std::int64_t from, std::int64_t to)>;

    // Where oneAtATime, a position handed on waits for the step before it, so that the thread
    // is never more than a step behind; otherwise handing on never waits, and a step takes
    // in every position handed on meanwhile.
    BehindThread(Step step, bool oneAtATime);
    BehindThread(const BehindThread&) = delete;
    BehindThread& operator=(const BehindThread&) = delete;
    // Waits for the step under way.
    ~BehindThread();

    void To(std::int64_t end);
    // Takes the file to end on the calling thread, once every position handed on is reached;
    // the step's error.
    int InLine(std::int64_t end);
    // Returns once every position handed on is reached, with the error of the first step that
    // failed since the last call; 0 when none did.
    int Wait();
    // The error of the first step that failed since the last look, without waiting.
    int TakeError();

private:
    void Run();

    Step step_;
    bool oneAtATime_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t reached_ = 0;
    std::int64_t wanted_ = 0;
    int error_ = 0;
    bool stopping_ = false;
    std::thread thread_; // last: it starts once the rest is there
};

} // namespace test_cycle
