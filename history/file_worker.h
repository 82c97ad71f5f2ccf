#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace history {

// Runs file work in order on a thread of its own, so that a file on a file system that does
// not answer holds no window. Each job hands back what to do with its result, which runs on
// the thread of receiver, in the order of the jobs, unless the worker has gone by then.
class FileWorker {
public:
    using Job = std::function<std::function<void()>()>;

    explicit FileWorker(QObject* receiver);
    FileWorker(const FileWorker&) = delete;
    FileWorker& operator=(const FileWorker&) = delete;
    // Gives the jobs posted so far a few seconds to end, so that none is lost as the program
    // ends; a job that takes longer is left to end, or not, on its thread.
    ~FileWorker();

    void Post(Job job);

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace history
