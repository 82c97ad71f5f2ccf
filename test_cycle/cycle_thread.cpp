#include "cycle_thread.h"

#include <csignal>
#include <future>
#include <iterator>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace test_cycle {
namespace {

// One change of the message list.
struct Change {
    enum class Kind { Add, Delete, Clear, Repaint };
    Kind kind;
    std::string line;
    int index = 0;
};

// The test state's figures as the showing thread sees them.
struct Figures {
    std::int64_t bytesWritten = 0;
    std::int64_t bytesRead = 0;
    double startTime = 0;
    double writeTime = 0;
    double readTime = 0;
    bool cancelled = false;
    DiskTest::Phase phase = DiskTest::Phase::Write;
    std::int64_t freeAtStart = -1;
    RateProfile writeProfile;
    RateProfile readProfile;
    ReadBackFigures readBack;

    void From(const DiskTest& test) {
        bytesWritten = test.BytesWritten;
        bytesRead = test.BytesRead;
        startTime = test.StartTime;
        writeTime = test.WriteTime;
        readTime = test.ReadTime;
        cancelled = test.Cancelled;
        phase = test.CyclePhase;
        freeAtStart = test.FreeAtStart;
        writeProfile = test.WriteProfile;
        readProfile = test.ReadProfile;
        readBack = test.ReadBack;
    }
    void To(DiskTest& test) const {
        test.BytesWritten = bytesWritten;
        test.BytesRead = bytesRead;
        test.StartTime = startTime;
        test.WriteTime = writeTime;
        test.ReadTime = readTime;
        test.Cancelled = cancelled;
        test.CyclePhase = phase;
        test.FreeAtStart = freeAtStart;
        test.WriteProfile = writeProfile;
        test.ReadProfile = readProfile;
        test.ReadBack = readBack;
    }
};

// A cycle to run.
struct Job {
    int bufferSize = 0;
    std::int64_t writeLimit = 0;
    double progressInterval = 0;
    bool cancelled = false;
    int lines = 0;
    std::string fileName;
    std::function<void(const DiskTest&)> first;
};

// Parity of a count of calls: odd while one is under way.
constexpr std::uint64_t kUnderWay = 1;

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

class CycleThread::Shared {
public:
    Shared(platform::System& system, std::function<void()> notify)
        : notify_(std::move(notify)), system_(system, *this), messages_(*this),
          test_(messages_, events_, system_) {}

    // The cycle's thread; tableMade is set once its descriptor table is its own.
    void Run(std::promise<void>& tableMade) {
        UseDescriptorTableOfItsOwn();
        tableMade.set_value();
        system_.CountOn(std::this_thread::get_id());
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
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return quit_ || job_; });
                if (quit_)
                    return;
                job = std::move(*job_);
                job_.reset();
            }
            RunCycle(job);
        }
    }

    void Start(Job job) {
        const std::lock_guard lock(mutex_);
        job_ = std::move(job);
        wake_.notify_one();
    }

    void Quit() {
        const std::lock_guard lock(mutex_);
        quit_ = true;
        flags_ |= kAborting;
        wake_.notify_one();
    }

    void Cancel() { flags_ |= kCancelling; }
    void ForgetCancel() { flags_ &= ~kCancelling; }

    std::optional<Ended> Take(MessageList& messages, DiskTest& view) {
        std::vector<Change> news;
        std::optional<Ended> ended;
        {
            const std::lock_guard lock(mutex_);
            news.swap(news_);
            figures_.To(view);
            ended.swap(ended_);
            told_ = false;
        }
        for (const Change& change : news) {
            switch (change.kind) {
            case Change::Kind::Add:
                messages.Add(change.line);
                break;
            case Change::Kind::Delete:
                messages.Delete(change.index);
                break;
            case Change::Kind::Clear:
                messages.Clear();
                break;
            case Change::Kind::Repaint:
                messages.RepaintNow();
                break;
            }
        }
        return ended;
    }

    // Looked at by the showing thread only: the call under way is the one it saw last time
    // when no count has moved since. A call of the write-behind's threads counts too: the
    // cycle's thread may be waiting for one of them, not for a call of its own.
    double WaitingSeconds() {
        const std::uint64_t own = calls_.load(std::memory_order_relaxed);
        const std::uint64_t started = helperStarted_.load(std::memory_order_relaxed);
        const std::uint64_t ended = helperEnded_.load(std::memory_order_relaxed);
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

private:
    enum Flags : unsigned { kCancelling = 1, kAborting = 2 };

    // The file routines, counting the calls under way and handing a cancel on to the cycle
    // once a transfer returns: the cycle looks at Cancelled right after each one.
    class Routines : public platform::System {
    public:
        Routines(platform::System& system, Shared& shared) : system_(system), shared_(shared) {}

        // The thread whose calls are counted: the cycle's.
        void CountOn(std::thread::id thread) { counting_ = thread; }

    private:
        // The cycle's own calls are counted with a store, not an atomic increment: only its
        // thread counts them, and a transfer of a few hundred nanoseconds must not pay for
        // more. The write-behind's threads, which may call at once, count apart.
        template <typename Routine> auto Call(Routine routine) {
            if (std::this_thread::get_id() != counting_) {
                shared_.helperStarted_.fetch_add(1, std::memory_order_relaxed);
                struct Done {
                    Shared& shared;
                    ~Done() { shared.helperEnded_.fetch_add(1, std::memory_order_relaxed); }
                } done{shared_};
                return routine();
            }
            shared_.calls_.store(++calls_, std::memory_order_relaxed);
            struct Done {
                Shared& shared;
                std::uint64_t& calls;
                ~Done() { shared.calls_.store(++calls, std::memory_order_relaxed); }
            } done{shared_, calls_};
            return routine();
        }

    public:
        int CreateNameless(const std::string& path) override {
            return Call([&] { return system_.CreateNameless(path); });
        }
        int CreateNew(const std::string& path) override {
            return Call([&] { return system_.CreateNew(path); });
        }
        int RemoveName(const std::string& path) override {
            return Call([&] { return system_.RemoveName(path); });
        }
        ssize_t Read(int handle, void* buffer, std::size_t count) override {
            const ssize_t moved = Call([&] { return system_.Read(handle, buffer, count); });
            shared_.TakeCancel();
            return moved;
        }
        ssize_t Write(int handle, const void* buffer, std::size_t count) override {
            const ssize_t moved = Call([&] { return system_.Write(handle, buffer, count); });
            shared_.TakeCancel();
            return moved;
        }
        ssize_t ReadDirect(int handle, void* buffer, std::size_t count,
                           std::int64_t offset) override {
            const ssize_t moved =
                Call([&] { return system_.ReadDirect(handle, buffer, count, offset); });
            shared_.TakeCancel();
            return moved;
        }
        int Rewind(int handle) override {
            return Call([&] { return system_.Rewind(handle); });
        }
        int Seek(int handle, std::int64_t offset) override {
            return Call([&] { return system_.Seek(handle, offset); });
        }
        int StartWriteBack(int handle, std::int64_t offset, std::int64_t length) override {
            return Call([&] { return system_.StartWriteBack(handle, offset, length); });
        }
        int WaitWriteBack(int handle, std::int64_t offset, std::int64_t length) override {
            return Call([&] { return system_.WaitWriteBack(handle, offset, length); });
        }
        int FlushData(int handle) override {
            return Call([&] { return system_.FlushData(handle); });
        }
        void DropCache(int handle, std::int64_t offset, std::int64_t length) override {
            Call([&] { system_.DropCache(handle, offset, length); });
        }
        void ReadAhead(int handle, std::int64_t offset, std::int64_t length) override {
            Call([&] { system_.ReadAhead(handle, offset, length); });
        }
        void Close(int handle) override {
            Call([&] { system_.Close(handle); });
        }
        bool MayUseReserve() override { return system_.MayUseReserve(); }
        std::int64_t FreeToUsers(int handle) override {
            return Call([&] { return system_.FreeToUsers(handle); });
        }
        std::vector<platform::FileExtent> FileLayout(int handle) override {
            return Call([&] { return system_.FileLayout(handle); });
        }
        std::int64_t DriveBytes(const std::string& path) override {
            return Call([&] { return system_.DriveBytes(path); });
        }
        std::int64_t EntrySize(const std::string& path) override {
            return Call([&] { return system_.EntrySize(path); });
        }
        platform::PageBuffer Allocate(std::size_t size) override { return system_.Allocate(size); }

    private:
        platform::System& system_;
        Shared& shared_;
        std::uint64_t calls_ = 0;
        std::thread::id counting_;
    };

    // The cycle's message list: each change goes to the news, with the figures as they stand.
    class Messages : public MessageList {
    public:
        explicit Messages(Shared& shared) : shared_(shared) {}

        void Add(const std::string& line) override {
            ++count_;
            shared_.Post({Change::Kind::Add, line});
        }
        // A line is only taken back to be replaced: the showing thread gets both at once, so
        // that a list it shows or prints when cut off is never a line short.
        void Delete(int index) override {
            --count_;
            shared_.Hold({Change::Kind::Delete, {}, index});
        }
        int Count() const override { return count_; }
        void Clear() override {
            count_ = 0;
            shared_.Post({Change::Kind::Clear, {}});
        }
        void RepaintNow() override { shared_.Post({Change::Kind::Repaint, {}}); }

        void StartWith(int count) { count_ = count; }

    private:
        Shared& shared_;
        int count_ = 0;
    };

    void RunCycle(Job& job) {
        test_.BufferSize = job.bufferSize;
        test_.WriteLimit = job.writeLimit;
        test_.ProgressInterval = job.progressInterval;
        test_.Cancelled = job.cancelled;
        test_.BytesWritten = 0;
        test_.BytesRead = 0;
        cancelTaken_ = job.cancelled;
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
        Tell([&] { ended_ = Ended{failure, cancelTaken_}; });
    }

    void TakeCancel() {
        const unsigned flags = flags_.load(std::memory_order_relaxed);
        if (flags == 0)
            return;
        if (flags & kAborting || flags_.fetch_and(~kCancelling) & kCancelling) {
            test_.Cancelled = true;
            cancelTaken_ = true;
        }
    }

    void Post(Change change) {
        Tell([&] { news_.push_back(std::move(change)); });
    }

    // Kept back until the next news goes; the cycle's thread alone touches it.
    void Hold(Change change) { held_.push_back(std::move(change)); }

    // Adds news with the figures as they stand, and tells the showing thread unless it has
    // been told already and not taken it yet.
    template <typename Add> void Tell(Add add) {
        bool tell = false;
        {
            const std::lock_guard lock(mutex_);
            news_.insert(news_.end(), std::make_move_iterator(held_.begin()),
                         std::make_move_iterator(held_.end()));
            held_.clear();
            add();
            figures_.From(test_);
            tell = !told_ && !quit_;
            told_ = true;
        }
        if (tell && notify_)
            notify_();
    }

    std::function<void()> notify_;
    Routines system_;
    Messages messages_;
    NoEventPump events_; // the showing thread handles its own events
    DiskTest test_;
    bool cancelTaken_ = false;
    std::atomic<unsigned> flags_{0};
    std::atomic<std::uint64_t> calls_{0};
    std::atomic<std::uint64_t> helperStarted_{0};
    std::atomic<std::uint64_t> helperEnded_{0};
    std::vector<Change> held_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> job_;
    bool quit_ = false;
    std::vector<Change> news_;
    Figures figures_;
    std::optional<Ended> ended_;
    bool told_ = false;

    // The showing thread's.
    std::optional<std::uint64_t> seenCalls_;
    std::chrono::steady_clock::time_point seenSince_;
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

void CycleThread::Start(const DiskTest& settings, int lines, const std::string& fileName,
                        std::function<void(const DiskTest&)> first) {
    shared_->Start({settings.BufferSize, settings.WriteLimit, settings.ProgressInterval,
                    settings.Cancelled, lines, fileName, std::move(first)});
    running_ = true;
}

void CycleThread::Cancel() {
    shared_->Cancel();
}

void CycleThread::ForgetCancel() {
    shared_->ForgetCancel();
}

std::optional<CycleThread::Ended> CycleThread::Take(MessageList& messages, DiskTest& view) {
    std::optional<Ended> ended = shared_->Take(messages, view);
    if (ended)
        running_ = false;
    return ended;
}

double CycleThread::WaitingSeconds() const {
    return shared_->WaitingSeconds();
}

} // namespace test_cycle
