#include "cycle.h"

#include "cycle_file.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "report_lines.h"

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
    explicit BufferRelease(std::unique_ptr<std::uint8_t[]>& buffer) : buffer_(buffer) {}
    BufferRelease(const BufferRelease&) = delete;
    BufferRelease& operator=(const BufferRelease&) = delete;
    ~BufferRelease() { buffer_.reset(); }

private:
    std::unique_ptr<std::uint8_t[]>& buffer_;
};

} // namespace

DiskTest::DiskTest(MessageList& messages, EventPump& events, platform::System& system)
    : messages_(messages), events_(events), system_(system), random_(std::random_device{}()) {}

std::int64_t DiskTest::ExistingFileSize(const std::string& path) const {
    return system_.EntrySize(path);
}

void DiskTest::RunDiskTest(const std::string& fileName) {
    if (BufferSize <= 0)
        throw std::invalid_argument("buffer size must be positive");
    const auto size = static_cast<std::size_t>(BufferSize);
    Buffer = system_.Allocate(size);
    const BufferRelease release(Buffer);
    FillBuffer(size);

    messages_.Add(kSpacerLine);
    messages_.Add(kSpacerLine);
    CycleFile file(system_);
    if (ExistingFileSize(fileName) >= 0 || !file.CreateNew(fileName))
        throw platform::Error("Could not create file: " + fileName);

    WritePhase(file, size);
    Cancelled = false;

    messages_.Add(kSpacerLine);
    messages_.Add(kSpacerLine);
    if (!file.OpenForReading())
        throw platform::Error("Could not open file: " + fileName);
    ReadPhase(file, size);
}

void DiskTest::FillBuffer(std::size_t size) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (i % 4 == 0)
            bits = static_cast<std::uint32_t>(random_());
        Buffer[i] = static_cast<std::uint8_t>(bits >> (8 * (i % 4)));
    }
}

void DiskTest::WritePhase(CycleFile& file, std::size_t size) {
    StartTime = platform::MonotonicDays();
    WithEndSteps(
        [&] {
            RunPhase(BytesWritten, size, WriteLimit, WriteProgressLine,
                     [&] { return system_.Write(file.Handle(), Buffer.get(), size); });
        },
        [&] {
            // The data is on the volume, not only in the page cache, before the clock stops.
            system_.FlushData(file.Handle());
            file.Close();
            WriteTime = platform::MonotonicDays() - StartTime;
            AddResults(WriteTime, BytesWritten);
        });
}

void DiskTest::ReadPhase(CycleFile& file, std::size_t size) {
    // The file was just written: without this it would be read back from memory.
    system_.DropCache(file.Handle());
    StartTime = platform::MonotonicDays();
    WithEndSteps(
        [&] {
            RunPhase(BytesRead, size, 0, ReadProgressLine,
                     [&] { return system_.Read(file.Handle(), Buffer.get(), size); });
        },
        [&] {
            file.Close();
            ReadTime = platform::MonotonicDays() - StartTime;
            AddResults(ReadTime, BytesRead);
            file.Delete();
        });
}

template <typename Transfer>
void DiskTest::RunPhase(std::int64_t& bytes, std::size_t size, std::int64_t limit,
                        ProgressLine line, Transfer transfer) {
    // Progress is due whenever the count stands at a whole KB, but is shown at most once per
    // interval; the last figure due is always shown before the phase ends.
    double lastShown = -std::numeric_limits<double>::infinity(); // the first is always due
    std::optional<std::int64_t> unshown;
    const double interval = ProgressInterval / 86400;
    for (;;) {
        const ssize_t moved = transfer();
        if (moved > 0)
            bytes += moved;
        if (bytes % 1024 == 0) {
            // A precise clock read costs more than a small transfer on a fast volume.
            const double now = interval > 0 ? platform::CoarseMonotonicDays() : 0;
            if (now - lastShown >= interval) {
                ShowProgress(line(bytes));
                lastShown = now;
                unshown.reset();
            } else {
                unshown = bytes;
            }
        }
        if (Cancelled || moved < static_cast<ssize_t>(size) || (limit > 0 && bytes >= limit))
            break;
    }
    if (unshown)
        ShowProgress(line(*unshown));
}

void DiskTest::ShowProgress(const std::string& line) {
    events_.ProcessPendingEvents();
    if (messages_.Count() > 0)
        messages_.Delete(messages_.Count() - 1);
    messages_.Add(line);
    messages_.RepaintNow();
}

void DiskTest::AddResults(double elapsed, std::int64_t bytes) {
    messages_.Add(ElapsedLine(elapsed));
    messages_.Add(RateLine(bytes, elapsed));
}

} // namespace test_cycle
