#include "probe.h"

#include "judgement.h"
#include "places.h"

#include "platform/files/clock.h"
#include "platform/files/paths.h"
#include "test_cycle/block_stamps.h"
#include "test_cycle/cycle_file.h"
#include "test_cycle/read_check.h"
#include "test_cycle/size_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <random>
#include <set>

namespace probe {
namespace {

using test_cycle::BlockStamps;
constexpr std::int64_t kBlock = Places::kBlock;
// The most one write or read moves.
constexpr std::int64_t kPiece = std::int64_t(1) << 20;
// Written between a stamp and its read, at least: more than a drive's own cache holds.
constexpr std::int64_t kPastCache = std::int64_t(16) << 20;
constexpr int kNarrowingStamps = 63;
constexpr int kNarrowingRounds = 3;

// The distance of the spread stamps: 16 MiB, less on a small volume so that some 32 of them
// land, more on a large one so that some 4096 do.
std::int64_t StepFor(std::int64_t bytes) {
    std::int64_t step = std::int64_t(16) << 20;
    while (step > (std::int64_t(256) << 10) && bytes / step < 32)
        step /= 2;
    while (bytes / step > 4096)
        step *= 2;
    return step;
}

// One probe's steps, on its file.
class ProbeRun {
public:
    ProbeRun(platform::System& system, ProbeWatch* watch, const std::string& directory)
        : system_(system), watch_(watch), directory_(directory),
          file_(system, test_cycle::MakeTestFile(system, platform::AddTrailingSlash(directory) +
                                                             kProbeFileName)),
          stamps_(DrawKey()), buffer_(system.Allocate(kPiece)) {
        // Before it holds any data: what the drive gives back is then compared, not refused by
        // the file system's checksums, and each write lands on the place FIEMAP told.
        system_.KeepInPlace(file_.Handle());
    }

    ProbeFigures Find();

private:
    static BlockStamps::Key DrawKey() {
        // From the system, so that no earlier probe's stamps pass for this one's.
        std::random_device device;
        const auto draw = [&] {
            return std::uint64_t(device()) << 32 | device();
        };
        return {draw(), draw()};
    }

    // why names the directory as %1, and points to the full test.
    [[noreturn]] void Refuse(platform::Pattern why,
                             std::initializer_list<platform::Text> parts = {}) const {
        std::vector<platform::Text> all{directory_};
        all.insert(all.end(), parts);
        throw ProbeRefused(platform::Text(why, all));
    }
    void Reached(ProbeWatch::Stage stage, std::int64_t done, std::int64_t total) {
        if (!watch_)
            return;
        watch_->Reached(stage, done, total);
        if (watch_->Cancelled())
            throw ProbeCancelled();
    }

    void Preallocate();
    std::vector<std::vector<Run>> FurtherDenseParts(const std::vector<Run>& first,
                                                    std::int64_t step) const;
    void WriteRuns(const std::vector<Run>& runs, ProbeWatch::Stage stage);
    void WriteStamps(const std::vector<std::int64_t>& places);
    // Writes fresh places past the cache, flushes and drops the file from the page cache.
    void PushPastCaches(std::int64_t written);
    std::vector<BlockRead> ReadStamps(const std::vector<std::int64_t>& places);
    std::vector<BlockRead> ReadRuns(const std::vector<Run>& runs);
    BlockRead Classify(const std::uint8_t* data, std::int64_t place) const;
    void Fill(std::uint8_t* block, std::int64_t place) const;
    void Flush();
    // The bracket of a drive that loses writes past its size, narrowed.
    void Narrow(Judgement judged);

    platform::System& system_;
    ProbeWatch* watch_;
    const std::string& directory_;
    // Closed on every exit, which gives the space back: it never has a name for longer than it
    // takes to remove it.
    const test_cycle::CycleFile file_;
    BlockStamps stamps_;
    platform::PageBuffer buffer_;
    std::optional<Places> places_;
    bool InDense(std::int64_t place) const {
        return std::any_of(dense_.begin(), dense_.end(), [&](const Run& run) {
            return place >= run.device && place < run.End();
        });
    }

    std::vector<Run> dense_;         // written whole, after the spread stamps
    std::set<std::int64_t> stamped_; // places of the stamps, never written over
    std::int64_t fresh_ = 0;         // where the places never written begin
    ProbeFigures figures_;
};

ProbeFigures ProbeRun::Find() {
    const double start = platform::MonotonicDays();
    figures_.driveBytes = system_.DriveBytes(platform::AddTrailingSlash(directory_));
    Preallocate();
    const std::vector<platform::FileExtent> layout = system_.FileLayout(file_.Handle());
    places_.emplace(layout);
    // A file system may tell of places, but none of whole blocks: as good as not telling.
    if (places_->Runs().empty())
        Refuse(TDS_TEXT(
            "probe",
            "Cannot probe %1: its file system does not tell where a file lies "
            "on the drive; run the full test, which fills the volume and checks every byte"));
    figures_.freeBytes = places_->Bytes();
    if (figures_.freeBytes < Probe::kLeastFree)
        Refuse(TDS_TEXT("probe", "Cannot probe %1: only %2 is free, and it needs %3; run the full "
                                 "test, which fills the volume and checks every byte"),
               {test_cycle::SizeText(figures_.freeBytes), test_cycle::SizeText(Probe::kLeastFree)});

    std::int64_t step = StepFor(figures_.freeBytes);
    // Dense parts: the lowest places, then where the file's gaps ask for more. A stamp shows a
    // wrap only where the drive sends it into a dense part, so where the file has no place the
    // drive's size above the lowest places (a file system's log, other files), another part
    // stands in, as low as it can. A step's worth each: a step of the file's places holds one
    // stamp, so a wrap that sends a stretch of them onto a part sends one into it. No part
    // shows a size at or past the file's reach above its lowest place: what such a drive wraps
    // lands on none of the file's places (nor does a fill's).
    const std::vector<Run> first = places_->Lowest(step);
    // A stamp sent into a dense part shows only where it meets the dense part's data: with
    // free space broken up by other files, the stamps come as close as its longest stretch.
    step = std::max(kBlock, std::min(step, LongestStretch(first)) / kBlock * kBlock);
    while (figures_.freeBytes / step > 65536)
        step *= 2;
    dense_ = first;
    for (const std::vector<Run>& part : FurtherDenseParts(first, step))
        dense_.insert(dense_.end(), part.begin(), part.end());
    figures_.step = step;
    std::sort(dense_.begin(), dense_.end(),
              [](const Run& a, const Run& b) { return a.device < b.device; });
    const std::int64_t top = first.back().End();
    fresh_ = top;
    std::vector<std::int64_t> spread;
    for (const std::int64_t place : SpreadPlaces(*places_, top, step))
        if (!InDense(place))
            spread.push_back(place);
    stamped_.insert(spread.begin(), spread.end());

    WriteStamps(spread);
    Flush();
    WriteRuns(dense_, ProbeWatch::Stage::Writing);
    for (const Run& run : dense_)
        figures_.denseBytes += run.length;
    PushPastCaches(figures_.denseBytes);

    std::vector<BlockRead> reads = ReadStamps(spread);
    for (const BlockRead& read : reads)
        figures_.stampsWrong += read.kind != BlockRead::Kind::Right;
    for (const BlockRead& read : ReadRuns(dense_)) {
        figures_.denseWrongBytes += read.kind != BlockRead::Kind::Right ? kBlock : 0;
        reads.push_back(read);
    }
    std::sort(reads.begin(), reads.end(),
              [](const BlockRead& a, const BlockRead& b) { return a.place < b.place; });
    const Judgement judged = Judge(reads);
    if (judged.kind == Judgement::Kind::LosesFrom) {
        Narrow(judged);
    } else if (judged.kind != Judgement::Kind::Sound) {
        figures_.keptEstimate = judged.kept;
        figures_.keptAbove = judged.kept - kBlock;
        figures_.keptAtMost = judged.kept;
    }
    figures_.seconds = (platform::MonotonicDays() - start) * 86400;
    return figures_;
}

void ProbeRun::Preallocate() {
    const std::int64_t free = system_.FreeToUsers(file_.Handle());
    if (free >= 0 && free < Probe::kLeastFree)
        Refuse(TDS_TEXT("probe", "Cannot probe %1: only %2 is free, and it needs %3; run the full "
                                 "test, which fills the volume and checks every byte"),
               {test_cycle::SizeText(free), test_cycle::SizeText(Probe::kLeastFree)});
    // Users' free space at most, as the fill takes: root's reserve stays the system's. What
    // the file system keeps for the file's own records comes out of it, so the last steps
    // get smaller until the volume takes no more.
    const std::int64_t wanted = free < 0 ? std::numeric_limits<std::int64_t>::max() : free;
    std::int64_t taken = 0;
    for (std::int64_t piece = std::int64_t(1) << 30; piece >= kPiece && taken < wanted;) {
        const std::int64_t length = std::min(piece, wanted - taken);
        const int error = system_.Preallocate(file_.Handle(), taken, length);
        if (error == 0) {
            taken += length;
            Reached(ProbeWatch::Stage::Preallocating, taken, wanted);
        } else if (test_cycle::IsFull(error)) {
            piece /= 2;
        } else if (error == EOPNOTSUPP) {
            Refuse(TDS_TEXT("probe",
                            "Cannot probe %1: its file system cannot preallocate a file; run "
                            "the full test, which fills the volume and checks every byte"));
        } else {
            throw platform::Error(
                platform::Text(
                    TDS_TEXT("probe", "Could not preallocate the probe's file in %1: %2"),
                    {directory_, std::strerror(error)}),
                error);
        }
    }
}

// Up to two more dense parts, each where it shows the most of the drive sizes that the parts
// so far cannot: a size shows in a part where the file has a spread stamp that far above it.
std::vector<std::vector<Run>> ProbeRun::FurtherDenseParts(const std::vector<Run>& first,
                                                          std::int64_t step) const {
    const std::int64_t top = first.back().End();
    const std::vector<std::int64_t> spread = SpreadPlaces(*places_, top, step);
    const std::int64_t low = places_->Runs().front().device;
    const std::int64_t end = places_->Runs().back().End();
    const auto shows = [&](const std::vector<Run>& part, std::int64_t size) {
        return part.back().End() <= size &&
               std::any_of(part.begin(), part.end(), [&](const Run& run) {
                   const auto stamp =
                       std::lower_bound(spread.begin(), spread.end(), size + run.device);
                   return stamp != spread.end() && *stamp < size + run.End();
               });
    };
    std::vector<std::vector<Run>> parts{first};
    std::vector<std::int64_t> unseen;
    for (std::int64_t size = top; size < end; size += step)
        if (!shows(parts.front(), size))
            unseen.push_back(size);
    for (int more = 0; more < 2 && !unseen.empty(); ++more) {
        std::vector<Run> best;
        std::size_t bestShown = 0;
        // In the lower half: a part above the drive's size is itself sent elsewhere.
        for (int sixteenth = 1; sixteenth <= 8; ++sixteenth) {
            const std::vector<Run> part =
                places_->From(std::max(top, low + (end - low) * sixteenth / 16), step,
                              [](std::int64_t) { return false; });
            if (part.empty())
                continue;
            const auto shown = static_cast<std::size_t>(
                std::count_if(unseen.begin(), unseen.end(),
                              [&](std::int64_t size) { return shows(part, size); }));
            if (shown > bestShown) {
                best = part;
                bestShown = shown;
            }
        }
        if (best.empty())
            break;
        unseen.erase(std::remove_if(unseen.begin(), unseen.end(),
                                    [&](std::int64_t size) { return shows(best, size); }),
                     unseen.end());
        parts.push_back(best);
    }
    parts.erase(parts.begin());
    return parts;
}

void ProbeRun::Fill(std::uint8_t* block, std::int64_t place) const {
    const BlockStamps::Bytes stamp = stamps_.StampOf(place);
    for (std::int64_t at = 0; at < kBlock; at += BlockStamps::kStampBytes)
        std::memcpy(block + at, stamp.data(), stamp.size());
}

void ProbeRun::WriteRuns(const std::vector<Run>& runs, ProbeWatch::Stage stage) {
    std::int64_t total = 0;
    for (const Run& run : runs)
        total += run.length;
    std::int64_t done = 0;
    for (const Run& run : runs)
        for (std::int64_t at = 0; at < run.length;) {
            const std::int64_t length = std::min(kPiece, run.length - at);
            for (std::int64_t block = 0; block < length; block += kBlock)
                Fill(buffer_.get() + block, run.device + at + block);
            int error = system_.Seek(file_.Handle(), run.file + at);
            for (std::int64_t moved = 0; error == 0 && moved < length;) {
                const ssize_t wrote = system_.Write(file_.Handle(), buffer_.get() + moved,
                                                    static_cast<std::size_t>(length - moved));
                if (wrote <= 0)
                    error = wrote < 0 ? errno : ENOSPC;
                else
                    moved += wrote;
            }
            if (error != 0)
                throw platform::Error(
                    platform::Text(TDS_TEXT("probe", "Could not write the probe's file in %1: %2"),
                                   {directory_, std::strerror(error)}),
                    error);
            at += length;
            done += length;
            figures_.bytesWritten += length;
            Reached(stage, done, total);
        }
}

void ProbeRun::WriteStamps(const std::vector<std::int64_t>& places) {
    std::vector<Run> runs;
    for (const std::int64_t place : places)
        runs.push_back({place, *places_->FileOffset(place), kBlock});
    WriteRuns(runs, ProbeWatch::Stage::Writing);
    figures_.stampsWritten += static_cast<std::int64_t>(places.size());
}

void ProbeRun::Flush() {
    if (const int error = system_.FlushData(file_.Handle()))
        throw platform::Error(
            platform::Text(TDS_TEXT("probe", "Could not write the probe's file in %1: %2"),
                           {directory_, std::strerror(error)}),
            error);
}

void ProbeRun::PushPastCaches(std::int64_t written) {
    if (written < kPastCache) {
        const std::vector<Run> fresh =
            places_->From(fresh_, kPastCache - written,
                          [&](std::int64_t at) { return stamped_.count(at) > 0 || InDense(at); });
        if (!fresh.empty())
            fresh_ = fresh.back().End();
        WriteRuns(fresh, ProbeWatch::Stage::Writing);
    }
    Flush();
    system_.DropCache(file_.Handle(), 0, 0);
}

BlockRead ProbeRun::Classify(const std::uint8_t* data, std::int64_t place) const {
    bool own = stamps_.IsStampOf(data, place);
    for (std::int64_t at = BlockStamps::kStampBytes; own && at < kBlock;
         at += BlockStamps::kStampBytes)
        own = std::memcmp(data, data + at, BlockStamps::kStampBytes) == 0;
    if (own)
        return {place, BlockRead::Kind::Right, 0};
    BlockStamps::Bytes stamp;
    std::memcpy(stamp.data(), data, stamp.size());
    if (const auto named = stamps_.BlockNamed(stamp); named && *named != place)
        return {place, BlockRead::Kind::Named, *named};
    return {place, BlockRead::Kind::Wrong, 0};
}

std::vector<BlockRead> ProbeRun::ReadRuns(const std::vector<Run>& runs) {
    std::int64_t total = 0;
    for (const Run& run : runs)
        total += run.length;
    std::vector<BlockRead> reads;
    std::int64_t done = 0;
    for (const Run& run : runs)
        for (std::int64_t at = 0; at < run.length;) {
            const std::int64_t length = std::min(kPiece, run.length - at);
            const ssize_t moved = system_.ReadDirect(
                file_.Handle(), buffer_.get(), static_cast<std::size_t>(length), run.file + at);
            const int error = moved < 0 ? errno : 0;
            if (moved < 0 && test_cycle::IsMediaError(error) && length > kBlock) {
                // The blocks the volume refuses fail alone.
                const std::vector<BlockRead> each =
                    ReadRuns(std::vector<Run>{{run.device + at, run.file + at, kBlock}});
                reads.insert(reads.end(), each.begin(), each.end());
                at += kBlock;
                continue;
            }
            if (moved < 0 && !test_cycle::IsMediaError(error))
                throw platform::Error(
                    platform::Text(TDS_TEXT("probe", "Could not read the probe's file in %1: %2"),
                                   {directory_, std::strerror(error)}),
                    error);
            for (std::int64_t block = 0; block < length; block += kBlock)
                reads.push_back(
                    moved >= block + kBlock
                        ? Classify(buffer_.get() + block, run.device + at + block)
                        : BlockRead{run.device + at + block, BlockRead::Kind::Wrong, 0});
            at += length;
            done += length;
            if (runs.size() > 1 || run.length > kBlock)
                Reached(ProbeWatch::Stage::Reading, done, total);
        }
    return reads;
}

std::vector<BlockRead> ProbeRun::ReadStamps(const std::vector<std::int64_t>& places) {
    std::vector<BlockRead> reads;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const std::vector<BlockRead> one =
            ReadRuns(std::vector<Run>{{places[i], *places_->FileOffset(places[i]), kBlock}});
        reads.push_back(one.front());
        Reached(ProbeWatch::Stage::Reading, static_cast<std::int64_t>(i + 1) * kBlock,
                static_cast<std::int64_t>(places.size()) * kBlock);
    }
    return reads;
}

// Between the last place that came back and the first that did not, further stamps, read back
// past the caches, until the two are a block apart or the file has no place between them.
void ProbeRun::Narrow(Judgement judged) {
    std::int64_t right = judged.lastRight;
    std::int64_t wrong = judged.kept;
    for (int round = 0; round < kNarrowingRounds && wrong - right > kBlock; ++round) {
        std::vector<std::int64_t> between;
        for (int i = 1; i <= kNarrowingStamps; ++i) {
            const auto place =
                places_->BlockFrom(right + (wrong - right) * i / (kNarrowingStamps + 1));
            if (place && *place > right && *place < wrong && stamped_.count(*place) == 0 &&
                !InDense(*place) && (between.empty() || between.back() != *place))
                between.push_back(*place);
        }
        if (between.empty())
            break;
        stamped_.insert(between.begin(), between.end());
        Reached(ProbeWatch::Stage::Narrowing, round, kNarrowingRounds);
        WriteStamps(between);
        Flush();
        PushPastCaches(0);
        for (const BlockRead& read : ReadStamps(between)) {
            if (read.kind == BlockRead::Kind::Right)
                right = std::max(right, read.place);
            else {
                ++figures_.stampsWrong;
                wrong = std::min(wrong, read.place);
            }
        }
        // A place that came back above one that did not: this is no clean end of what the
        // drive keeps, and the lowest place lost is what it says.
        if (right > wrong)
            break;
    }
    figures_.keptAbove = std::min(right, wrong - kBlock);
    figures_.keptAtMost = wrong;
    // Where the file holds no place between the two, the middle is as near as it gets.
    figures_.keptEstimate =
        wrong - right <= kBlock ? wrong : (right + kBlock + wrong) / 2 / kBlock * kBlock;
}

} // namespace

Probe::Probe(platform::System& system, ProbeWatch* watch) : system_(system), watch_(watch) {}

ProbeFigures Probe::Run(const std::string& directory) {
    ProbeRun run(system_, watch_, directory);
    return run.Find();
}

} // namespace probe
