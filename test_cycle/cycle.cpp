#include "cycle.h"

#include "block_stamps.h"
#include "cycle_error.h"
#include "cycle_file.h"
#include "file_reader.h"
#include "platform/files/clock.h"
#include "read_ahead.h"
#include "report_lines.h"
#include "size_text.h"
#include "write_behind.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>

namespace test_cycle {
namespace {

// Runs body, then end on every exit of body; an exception from body goes on after end.
template <typename Body, typename End> void WithEndSteps(Body body, End end) {
    try {
        body();
    } catch (...) {
        end();
        throw;
    }
    end();
}

// Releases the cycle's buffer on every exit.
class BufferRelease {
public:
    explicit BufferRelease(platform::PageBuffer& buffer) : buffer_(buffer) {}
    BufferRelease(const BufferRelease&) = delete;
    BufferRelease& operator=(const BufferRelease&) = delete;
    ~BufferRelease() { buffer_.reset(); }

private:
    platform::PageBuffer& buffer_;
};

// What the cycle could not do to its file, each with the file's name and the reason.
const platform::Pattern kCouldNotWrite = TDS_TEXT("test_cycle", "Could not write file: %1: %2");
const platform::Pattern kCouldNotOpen = TDS_TEXT("test_cycle", "Could not open file: %1: %2");
const platform::Pattern kCouldNotRead = TDS_TEXT("test_cycle", "Could not read file: %1: %2");

// A failure the cycle words itself; error: the system's number behind it, 0 where the cycle
// found it.
[[noreturn]] void Fail(FailedStep step, const platform::Pattern& what, const std::string& path,
                       const platform::Text& reason, int error = 0) {
    throw CycleError(platform::Text(what, {path, reason}), step, error);
}

[[noreturn]] void Fail(FailedStep step, const platform::Pattern& what, const std::string& path,
                       int error) {
    Fail(step, what, path, std::strerror(error), error);
}

// Says when an interval has passed since it last said so, or since it was made; one made due
// at once says so the first time it is asked.
class FrameClock {
public:
    FrameClock(double seconds, bool dueAtOnce)
        : interval_(seconds / 86400),
          last_(dueAtOnce ? -std::numeric_limits<double>::infinity() : Now()) {}

    bool Due() {
        const double now = Now();
        if (now - last_ < interval_)
            return false;
        last_ = now;
        return true;
    }

private:
    // A precise clock read costs more than a small transfer on a fast volume.
    double Now() const { return interval_ > 0 ? platform::CoarseMonotonicDays() : 0; }

    double interval_; // days
    double last_;
};

// Where the process may write into the file system's reserve, keeps the write phase out of it:
// the space free to unprivileged users is looked at once a window at least, and again before
// any write that the last look says would reach its end, which is then shortened to what is
// left, as a full volume shortens it. The volume is full for everyone but root's services,
// which the reserve is there for.
class UsersSpace {
public:
    UsersSpace(platform::System& system, int handle)
        : system_(system), handle_(handle), watched_(system.MayUseReserve()) {}

    // How much of a write of size bytes, once written bytes are in the file, users' space takes.
    std::size_t Allowed(std::int64_t written, std::size_t size, std::int64_t window) {
        if (!watched_)
            return size;
        const auto wanted = static_cast<std::int64_t>(size);
        if (written >= nextLook_ || written + wanted > end_) {
            // What the file system takes for itself as the file grows comes out of this too, so
            // the end is only as good as the last look.
            const std::int64_t free = system_.FreeToUsers(handle_);
            end_ = free < 0 ? std::numeric_limits<std::int64_t>::max() : written + free;
            nextLook_ =
                written + std::clamp(free < 0 ? window : free, wanted, std::max(wanted, window));
        }
        return static_cast<std::size_t>(std::clamp<std::int64_t>(end_ - written, 0, wanted));
    }

private:
    platform::System& system_;
    int handle_;
    bool watched_;
    std::int64_t nextLook_ = 0;
    std::int64_t end_ = 0;
};

} // namespace

DiskTest::DiskTest(MessageList& messages, platform::System& system)
    : messages_(messages), system_(system), random_(std::random_device{}()) {}

DiskTest::DiskTest(MessageList& messages, EventPump& events, platform::System& system)
    : DiskTest(messages, system) {
    events_ = &events;
}

void DiskTest::RunDiskTest(const std::string& fileName) {
    if (BufferSize <= 0)
        throw std::invalid_argument("buffer size must be positive");
    Figures.CyclePhase = Phase::Write;
    Figures.WriteProfile.Clear();
    Figures.ReadProfile.Clear();
    Figures.ReadBack = {};
    Figures.FreeAtStart = -1;
    const auto size = static_cast<std::size_t>(BufferSize);
    const BufferRelease release(Buffer);
    const platform::PageBuffer written = FillBuffers(size);

    messages_.Add(kSpacerLine);
    messages_.Add(kSpacerLine);
    const CycleFile file(system_, MakeTestFile(system_, fileName));
    Figures.FreeAtStart = system_.FreeToUsers(file.Handle());

    // Drawn afresh from the system, not the buffer's generator: data left by any earlier cycle,
    // of this process or another, must not pass for this one's.
    std::random_device device;
    const auto draw = [&] {
        return std::uint64_t(device()) << 32 | device();
    };
    BlockStamps stamps({draw(), draw()});
    WritePhase(file, size, fileName, stamps);
    Figures.Cancelled = false;

    Figures.CyclePhase = Phase::Read;
    messages_.Add(kSpacerLine);
    messages_.Add(kSpacerLine);
    ReadPhase(file, size, fileName, stamps, written.get());
}

platform::PageBuffer DiskTest::FillBuffers(std::size_t size) {
    Buffer = system_.Allocate(size);
    FillBuffer(size);
    platform::PageBuffer written = system_.Allocate(size);
    std::memcpy(written.get(), Buffer.get(), size);
    return written;
}

void DiskTest::FillBuffer(std::size_t size) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (i % 4 == 0)
            bits = static_cast<std::uint32_t>(random_());
        Buffer[i] = static_cast<std::uint8_t>(bits >> (8 * (i % 4)));
    }
}

void DiskTest::WritePhase(const CycleFile& file, std::size_t size, const std::string& fileName,
                          BlockStamps& stamps) {
    // While the cycle waits for the volume, a test's events are still pumped once a frame.
    FrameClock handled(ProgressInterval, false);
    WriteBehind behind(system_, file.Handle(), [&] {
        if (events_ && handled.Due())
            events_->ProcessPendingEvents();
    });
    int error = 0;
    // A write that failed, or the write-back or flush of what was written.
    FailedStep failed = FailedStep::Flush;
    UsersSpace space(system_, file.Handle());
    Figures.StartTime = platform::MonotonicDays();
    WithEndSteps(
        [&] {
            const auto ended = [&](ssize_t moved) {
                return error != 0 || moved < static_cast<ssize_t>(size);
            };
            RunPhase(Figures.BytesWritten, WriteLimit, WriteProgressLine, Figures.WriteProfile,
                     ended, [&] {
                         stamps.Stamp(Buffer.get(), size, Figures.BytesWritten);
                         const std::size_t allowed =
                             space.Allowed(Figures.BytesWritten, size, behind.Window());
                         if (allowed == 0)
                             return ssize_t(0);
                         const ssize_t moved = system_.Write(file.Handle(), Buffer.get(), allowed);
                         if (moved < 0 && !IsFull(errno)) {
                             error = errno;
                             failed = FailedStep::Write;
                         } else if (moved > 0)
                             error = behind.Written(Figures.BytesWritten + moved);
                         Figures.WriteBehindWindow = behind.Window();
                         return moved;
                     });
            if (error == 0)
                error = behind.Finish(Figures.BytesWritten);
        },
        [&] {
            // The data is on the volume, not only in the page cache, before the clock stops.
            const int flushed = system_.FlushData(file.Handle());
            if (error == 0)
                error = flushed;
            Figures.WriteTime = platform::MonotonicDays() - Figures.StartTime;
            AddResults(Figures.WriteTime, Figures.BytesWritten, Figures.WriteProfile);
        });
    if (error != 0)
        Fail(failed, kCouldNotWrite, fileName, error);
}

void DiskTest::ReadPhase(const CycleFile& file, std::size_t size, const std::string& fileName,
                         const BlockStamps& stamps, const std::uint8_t* written) {
    // The file was just written: without this it would be read back from memory.
    system_.DropCache(file.Handle(), 0, 0);
    if (const int error = system_.Rewind(file.Handle()))
        Fail(FailedStep::Open, kCouldNotOpen, fileName, error);
    ReadAhead ahead(system_, file.Handle(), Figures.BytesWritten, static_cast<std::int64_t>(size),
                    Figures.WriteBehindWindow);
    // Where the file lies on the drive tells a drive that keeps less than it shows from damage.
    ReadCheck check(stamps, written, size, Figures.BytesWritten, system_.FileLayout(file.Handle()));
    FileReader reader(system_, file.Handle(), Figures.BytesWritten, Buffer.get(), size, check,
                      CheckReadBack, ahead);
    Figures.StartTime = platform::MonotonicDays();
    WithEndSteps(
        [&] {
            RunPhase(
                Figures.BytesRead, 0, ReadProgressLine, Figures.ReadProfile,
                [&](std::int64_t) { return reader.Ended(); },
                [&] {
                    const std::int64_t moved = reader.Next();
                    Figures.ReadAheadWindow = ahead.Window();
                    return moved;
                });
        },
        [&] {
            // Stopped before the handle is closed: closing gives the file's space back, which
            // is the volume's bookkeeping, not reading.
            Figures.ReadTime = platform::MonotonicDays() - Figures.StartTime;
            reader.Finish();
            Figures.ReadBack = check.Figures();
            AddResults(Figures.ReadTime, Figures.BytesRead, Figures.ReadProfile);
        });
    FailForReadBack(reader.Position(), fileName, reader.Error());
}

void DiskTest::FailForReadBack(std::int64_t position, const std::string& fileName, int error) {
    const ReadBackFigures& found = Figures.ReadBack;
    if (error != 0)
        Fail(FailedStep::Read, kCouldNotRead, fileName, error);
    if (found.Lost() > 0) {
        const std::int64_t drive =
            found.keptEstimate > 0 ? system_.DriveBytes(fileName) : std::int64_t(0);
        const bool unread = found.unreadable > 0;
        Fail(unread ? FailedStep::Read : FailedStep::Verify, kCouldNotRead, fileName,
             LostDataReason(found, Figures.BytesWritten, drive),
             unread ? found.unreadableError : 0);
    }
    if (!Figures.Cancelled && position < Figures.BytesWritten)
        throw CycleError(
            platform::Text(TDS_TEXT("test_cycle", "Could not read file: %1: %2 of %3 came back"),
                           {fileName, SizeWithBytes(position), SizeText(Figures.BytesWritten)}),
            FailedStep::Read, 0);
}

template <typename Ended, typename Transfer>
void DiskTest::RunPhase(std::int64_t& bytes, std::int64_t limit, ProgressLine line,
                        RateProfile& profile, Ended ended, Transfer transfer) {
    // Progress is due whenever the count stands at a whole KB, but is shown at most once per
    // interval; the last figure due is always shown before the phase ends.
    FrameClock shown(ProgressInterval, true);
    std::optional<std::int64_t> unshown;
    for (;;) {
        const auto moved = transfer();
        if (moved > 0)
            bytes += moved;
        if (bytes % 1024 == 0) {
            if (shown.Due()) {
                profile.Add((platform::MonotonicDays() - Figures.StartTime) * 86400, bytes);
                ShowProgress(line(bytes));
                unshown.reset();
            } else {
                unshown = bytes;
            }
        }
        if (Figures.Cancelled || ended(moved) || (limit > 0 && bytes >= limit))
            break;
    }
    if (unshown)
        ShowProgress(line(*unshown));
}

void DiskTest::ShowProgress(const std::string& line) {
    if (events_)
        events_->ProcessPendingEvents();
    if (messages_.Count() > 0)
        messages_.Delete(messages_.Count() - 1);
    messages_.Add(line);
    messages_.RepaintNow();
}

void DiskTest::AddResults(double elapsed, std::int64_t bytes, RateProfile& profile) {
    profile.Add(elapsed * 86400, bytes);
    messages_.Add(ElapsedLine(elapsed));
    messages_.Add(RateLine(bytes, elapsed));
}

} // namespace test_cycle
