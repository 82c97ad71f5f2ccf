#include "file_worker.h"

#include <QMetaObject>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace history {

struct FileWorker::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;
    bool busy = false;
    bool started = false;
    bool stopping = false;
    QObject* receiver; // null once the worker has gone

    explicit State(QObject* to) : receiver(to) {}
};

namespace {

constexpr std::chrono::seconds kLastJobsWait{3};

} // namespace

FileWorker::FileWorker(QObject* receiver) : state_(std::make_shared<State>(receiver)) {}

FileWorker::~FileWorker() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->stopping = true;
    state_->changed.notify_all();
    state_->changed.wait_for(lock, kLastJobsWait,
                             [this] { return state_->jobs.empty() && !state_->busy; });
    state_->receiver = nullptr;
}

void FileWorker::Post(Job job) {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->jobs.push_back(std::move(job));
    state_->changed.notify_all();
    if (state_->started)
        return;
    state_->started = true;
    // Detached: a job held by a file system that does not answer must not hold the program's
    // end. The thread ends once the worker has gone and nothing is left to do.
    std::thread([state = state_] {
        std::unique_lock<std::mutex> lock(state->mutex);
        for (;;) {
            state->changed.wait(lock, [&] { return !state->jobs.empty() || state->stopping; });
            if (state->jobs.empty())
                return;
            Job job = std::move(state->jobs.front());
            state->jobs.pop_front();
            state->busy = true;
            lock.unlock();
            std::function<void()> done = job();
            lock.lock();
            state->busy = false;
            // Posted under the lock, so that the receiver cannot go meanwhile.
            if (state->receiver != nullptr && done)
                QMetaObject::invokeMethod(state->receiver, std::move(done), Qt::QueuedConnection);
            state->changed.notify_all();
        }
    }).detach();
}

} // namespace history
