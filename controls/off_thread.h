#pragma once

#include <QFuture>
#include <QPromise>

#include <chrono>
#include <thread>
#include <type_traits>
#include <utility>

namespace controls {

// Runs work on a thread of its own and gives its result as a future. Work that waits on a
// file system whose server has stopped holds that thread for as long as it does not answer,
// so the thread belongs to no pool that anything waits for: the process may end while it is
// still held.
template <typename Work> auto RunOffThread(Work work) {
    using Result = std::invoke_result_t<Work>;
    QPromise<Result> promise;
    QFuture<Result> future = promise.future();
    promise.start();
    std::thread([work = std::move(work), promise = std::move(promise)]() mutable {
        promise.addResult(work());
        promise.finish();
    }).detach();
    return future;
}

// Whether the work behind answer has ended within ms. Only for the moment before the window
// first opens, when there is no event loop to wait in.
template <typename Result> bool FinishedWithin(const QFuture<Result>& answer, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!answer.isFinished()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace controls
