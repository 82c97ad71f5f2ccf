#include "cycle_thread.h"

#include "call_watch.h"
#include "counting_system.h"
#include "cycle.h"
#include "mailbox_message_list.h"
#include "platform/process/thread_safety.h"

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <future>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace test_cycle {
namespace {

// A cycle to run.
struct Job {
    TestState settings;
    int lines = 0;
    std::string fileName;
    std::function<void(const TestState&)> first;
};

// Where a process's threads share their descriptor table, the kernel takes a reference to the
// file and locks its position on every read or write, which costs a 1 KB read on a fast volume
// a tenth of its rate. Only the calling thread and those it starts (the write-behind's) touch
// the cycle's file. Should the call fail, the table stays shared and all still works.
void UseDescriptorTableOfItsOwn() {
    if (::unshare(CLONE_FILES) != 0)
        return;
    // A program ended while the volume holds this thread lets its output go at once, so that
    // a pipe that reads it ends; copies here would hold it until the volume answers. Nothing
    // is written to them from this thread.
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing < 0)
        return;
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        ::dup2(nothing, stream);
    if (nothing > STDERR_FILENO)
        ::close(nothing);
}

} // namespace

// The cycle's thread's state, and what it shares with the front end.
class CycleThread::Shared {
public:
    Shared(platform::System& system, std::function<void()> notify)
        : mailbox_(std::move(notify)), system_(system, watch_, [this] { TakeCancel(); }),
          test_(messages_, system_), messages_(mailbox_, test_.Figures) {}

    // The cycle's thread; tableMade is set once its descriptor table is its own.
    void Run(std::promise<void>& tableMade) EXCLUDES(mutex_) {
        UseDescriptorTableOfItsOwn();
        tableMade.set_value();
        watch_.CountOn(std::this_thread::get_id());
        // Signals that end the program go to the threads that are free to act on them, never to
        // this one, which may be waiting in the kernel for a volume that does not answer.
        sigset_t ending;
        sigemptyset(&ending);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            sigaddset(&ending, signal);
        pthread_sigmask(SIG_BLOCK, &ending, nullptr);
        for (;;) {
            Job job;
            {
                platform::MutexLock lock(mutex_);
                lock.Wait(wake_, [this]() REQUIRES(mutex_) { return quit_ || job_; });
                if (quit_)
                    return;
                job = std::move(*job_);
                job_.reset();
            }
            RunCycle(job);
        }
    }

    void Start(Job job) EXCLUDES(mutex_) {
        const platform::MutexLock lock(mutex_);
        job_ = std::move(job);
        wake_.notify_one();
    }

    void Quit() EXCLUDES(mutex_) {
        mailbox_.Close();
        const platform::MutexLock lock(mutex_);
        quit_ = true;
        flags_ |= kAborting;
        wake_.notify_one();
    }

    void Cancel() { flags_ |= kCancelling; }
    void ForgetCancel() { flags_ &= ~kCancelling; }

    std::optional<Ended> Take(MessageList& messages, TestState& view) {
        return mailbox_.Take(messages, view);
    }
    double WaitingSeconds() { return watch_.WaitingSeconds(); }

private:
    enum Flags : unsigned { kCancelling = 1, kAborting = 2 };

    void RunCycle(Job& job) {
        test_.BufferSize = job.settings.BufferSize;
        test_.WriteLimit = job.settings.WriteLimit;
        test_.ProgressInterval = job.settings.ProgressInterval;
        test_.Figures.Cancelled = job.settings.Figures.Cancelled;
        test_.Figures.BytesWritten = 0;
        test_.Figures.BytesRead = 0;
        cancelTaken_ = job.settings.Figures.Cancelled;
        TakeCancel();
        messages_.StartWith(job.lines);
        std::exception_ptr failure;
        try {
            if (job.first)
                job.first(test_);
            test_.RunDiskTest(job.fileName);
        } catch (...) {
            failure = std::current_exception();
        }
        // A cancel that came after the last transfer shortened nothing, but was taken.
        TakeCancel();
        mailbox_.PostEnd({failure, cancelTaken_}, test_.Figures);
    }

    // Hands a cancel on to the cycle once a transfer returns: the cycle looks at Cancelled
    // right after each one.
    void TakeCancel() {
        const unsigned flags = flags_.load(std::memory_order_relaxed);
        if (flags == 0)
            return;
        if (flags & kAborting || flags_.fetch_and(~kCancelling) & kCancelling) {
            test_.Figures.Cancelled = true;
            cancelTaken_ = true;
        }
    }

    CycleMailbox mailbox_;
    CallWatch watch_;
    CountingSystem system_;
    DiskTest test_; // reports into messages_, made after it
    MailboxMessageList messages_;
    bool cancelTaken_ = false;
    std::atomic<unsigned> flags_{0};

    platform::Mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> job_ GUARDED_BY(mutex_);
    bool quit_ GUARDED_BY(mutex_) = false;
};

CycleThread::CycleThread(platform::System& system, std::function<void()> notify)
    : shared_(std::make_shared<Shared>(system, std::move(notify))) {
    std::promise<void> tableMade;
    const std::future<void> made = tableMade.get_future();
    thread_ = std::thread(
        [shared = shared_, tableMade = std::move(tableMade)]() mutable { shared->Run(tableMade); });
    made.wait();
}

CycleThread::~CycleThread() {
    shared_->Quit();
    thread_.join();
}

void CycleThread::Start(const TestState& settings, int lines, const std::string& fileName,
                        std::function<void(const TestState&)> first) {
    shared_->Start({settings, lines, fileName, std::move(first)});
    running_ = true;
}

void CycleThread::Cancel() {
    shared_->Cancel();
}

void CycleThread::ForgetCancel() {
    shared_->ForgetCancel();
}

std::optional<CycleThread::Ended> CycleThread::Take(MessageList& messages, TestState& view) {
    std::optional<Ended> ended = shared_->Take(messages, view);
    if (ended)
        running_ = false;
    return ended;
}

double CycleThread::WaitingSeconds() const {
    return shared_->WaitingSeconds();
}

} // namespace test_cycle
