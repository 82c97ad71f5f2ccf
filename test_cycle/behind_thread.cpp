/*
 * Runs a step function on a second thread up to the furthest position asked for. Under mutex_, To
 * raises wanted_ and Run brings reached_ up to it; the two being equal means idle, which Wait and
 * InLine wait for. The step itself runs with the mutex released, and its first error stays in
 * error_ until it is taken.
 */
#include "behind_thread.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace test_cycle {

BehindThread::BehindThread(Step step, bool oneAtATime)
    : step_(std::move(step)), oneAtATime_(oneAtATime) {
    // On failure thread_ stays unjoinable, which is how To and the destructor know to do without
    // it.
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
    }
}

BehindThread::~BehindThread() {
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Run looks at this before the positions, so one handed on but not yet begun is dropped;
        // call Wait first to have it reached.
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BehindThread::To(std::int64_t end) {
    if (!thread_.joinable()) {
        const int error = InLine(end);
        const std::lock_guard<std::mutex> lock(mutex_);
        if (error_ == 0)
            error_ = error;
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (oneAtATime_)
        changed_.wait(lock, [this] { return reached_ >= wanted_; });
    wanted_ = std::max(wanted_, end);
    lock.unlock();
    changed_.notify_all();
}

int BehindThread::InLine(std::int64_t end) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return reached_ >= wanted_; });
    if (end <= reached_)
        return 0;
    const std::int64_t from = reached_;
    // Nothing is under way, and only this thread hands positions on.
    lock.unlock();
    const int error = step_(from, end);
    lock.lock();
    // Both move together, so the thread sees no work to do.
    reached_ = wanted_ = end;
    return error;
}

int BehindThread::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return reached_ >= wanted_; });
    return std::exchange(error_, 0);
}

int BehindThread::TakeError() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(error_, 0);
}

void BehindThread::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return wanted_ > reached_ || stopping_; });
        if (stopping_)
            return;
        // With 10 reached and 20, then 40 handed on meanwhile, one step goes from 10 to 40.
        const std::int64_t from = reached_, to = wanted_;
        lock.unlock();
        const int error = step_(from, to);
        lock.lock();
        // Moves on even after a failed step; otherwise the step would be repeated and Wait might
        // not return.
        reached_ = to;
        if (error_ == 0)
            error_ = error;
        changed_.notify_all();
    }
}

} // namespace test_cycle
