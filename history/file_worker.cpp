#include "file_worker.h"

#include "platform/process/thread_safety.h"

#include <QMetaObject>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>

namespace history {

struct FileWorker::State {
    platform::Mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs GUARDED_BY(mutex);
    bool busy GUARDED_BY(mutex) = false;
    bool started GUARDED_BY(mutex) = false;
    bool stopping GUARDED_BY(mutex) = false;
    QObject* receiver GUARDED_BY(mutex); // null once the worker has gone

    explicit State(QObject* to) : receiver(to) {}
};

namespace {

constexpr std::chrono::seconds kLastJobsWait{3};

} // namespace

FileWorker::FileWorker(QObject* receiver) : state_(std::make_shared<State>(receiver)) {}

FileWorker::~FileWorker() {
    platform::MutexLock lock(state_->mutex);
    state_->stopping = true;
    state_->changed.notify_all();
    lock.WaitFor(state_->changed, kLastJobsWait, [this]() REQUIRES(state_->mutex) {
        return state_->jobs.empty() && !state_->busy;
    });
    state_->receiver = nullptr;
}

void FileWorker::Post(Job job) {
    const platform::MutexLock lock(state_->mutex);
    state_->jobs.push_back(std::move(job));
    state_->changed.notify_all();
    if (state_->started)
        return;
    state_->started = true;
    // Detached: a job held by a file system that does not answer must not hold the program's
    // end. The thread ends once the worker has gone and nothing is left to do.
    std::thread([state = state_] {
        platform::MutexLock lock(state->mutex);
        for (;;) {
            lock.Wait(state->changed, [&]() REQUIRES(state->mutex) {
                return !state->jobs.empty() || state->stopping;
            });
            if (state->jobs.empty())
                return;
            Job job = std::move(state->jobs.front());
            state->jobs.pop_front();
            state->busy = true;
            lock.Unlock();
            std::function<void()> done = job();
            lock.Lock();
            state->busy = false;
            // Posted under the lock, so that the receiver cannot go meanwhile.
            if (state->receiver != nullptr && done)
                QMetaObject::invokeMethod(state->receiver, std::move(done), Qt::QueuedConnection);
            state->changed.notify_all();
        }
    }).detach();
}

} // namespace history
