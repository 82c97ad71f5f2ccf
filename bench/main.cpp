// How fast is it, really: the rates the tool reports beside a plain loop, fio and dd doing the
// same work on the same volume, interleaved run by run, medians printed as one table with the
// tool's spread and the most page cache its file held. As root also on a small tmpfs, on ext4
// over a loop device, and on a slow volume (about 2.5 MB/s), whose smaller file and fewer runs
// keep the time it takes sane. --volumes picks some of them (directory, tmpfs, loop, slow);
// --no-window leaves out the cycles run from the window.
//
// --window measures only what running the cycle from the window costs it, --no-window leaves
// that out; --volumes picks the volumes. On the tmpfs also what the compare of every byte read
// back costs the read phase; then the history at scale. --event-gaps measures only the longest
// the window goes without handling its events while a cycle runs from it on a drive whose write
// cache runs out (root). --unreadable measures only the read phase that reads on past a
// stretch of the file the drive cannot read, beside the same file's healthy read (root).
// --probe times only the counterfeit probe, run after run on one slow counterfeit, against a
// fill of one alike (root).
//
//   testdiskspeed_bench [directory] [--runs N] [--size MiB] [--buffer KB]... [--window]
//                       [--no-window] [--volumes KIND,...] [--read-check] [--history]
//   testdiskspeed_bench --event-gaps [--runs N] [--buffer KB]...
//   testdiskspeed_bench --unreadable [--runs N] [--buffer KB]...
//   testdiskspeed_bench --startup [--runs N] [--program PATH]
//
// --read-check: only the compare's cost, on the tmpfs. --history: only the history.
// --startup: only the window program's start-up to its window drawn, beside a bare Qt
// window's, on the X display (xvfb-run -a gives one); --program times another build's.

#include "dd_run.h"
#include "fio_run.h"
#include "history_run.h"
#include "loop_run.h"
#include "measurement.h"
#include "probe_run.h"
#include "read_check_run.h"
#include "startup_run.h"
#include "tool_run.h"
#include "unreadable_run.h"
#include "volumes/ext4_image.h"
#include "volumes/faulty_volume.h"
#include "volumes/slow_volume.h"
#include "volumes/slowing_volume.h"
#include "volumes/tmpfs.h"
#include "volumes/volume_or_none.h"
#include "window_run.h"

#include <QStorageInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Volume {
    std::string directory;
    std::string kind;
    std::int64_t size; // the file's, bounded by a file-size limit
    int runs;
};

// The slow volume writes and reads 16 MiB in about 7 s each way; three runs of the tool, the
// loop and fio at four buffer sizes take some ten minutes.
const std::int64_t kSlowVolumeSize = std::int64_t(16) << 20;
const int kSlowVolumeRuns = 3;

// The range of the runs, in percent of their median.
double Spread(const std::vector<double>& values) {
    const double median = Median(values);
    if (values.empty() || median <= 0)
        return 0;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return (*high - *low) / median * 100;
}

struct Samples {
    std::vector<double> write, read;
    void Add(const Measurement& m) {
        if (!m.ok)
            return;
        write.push_back(m.writeRate);
        read.push_back(m.readRate);
    }
};

double MiB(std::int64_t bytes) {
    return static_cast<double>(bytes) / (1 << 20);
}

std::string Ratio(double tool, double other) {
    char text[16];
    if (other <= 0)
        return "   -";
    std::snprintf(text, sizeof text, "%4.2f", tool / other);
    return text;
}

void PrintTable(const Volume& volume, bool fio, const std::vector<int>& buffers) {
    const std::int64_t size = volume.size;
    const int runs = volume.runs;
    std::printf("\n%s (%s), file %lld MiB, median of %d runs, KB/sec\n", volume.directory.c_str(),
                volume.kind.c_str(), static_cast<long long>(size >> 20), runs);
    std::printf("%7s | %11s %6s %11s %11s %11s %9s %8s %7s %6s | %11s %6s %11s %11s %11s %9s %8s "
                "%7s %6s\n",
                "buffer", "write tool", "spread", "loop", "fio", "dd", "tool/loop", "tool/fio",
                "tool/dd", "cache", "read tool", "spread", "loop", "fio", "dd", "tool/loop",
                "tool/fio", "tool/dd", "cache");
    for (const int buffer : buffers) {
        // The page cache is looked at in a cycle of its own, which the figures leave out.
        const Measurement cache = RunInChild(
            size, [&] { return MeasureTool(volume.directory, buffer, /*sampleCache=*/true); });
        Samples tool, loop, reference, dd;
        for (int run = 0; run < runs; ++run) {
            // Which of two runs in a row reads faster depends on the volume's state (a virtual
            // disk's host cache, say), so the tool and the loop take turns at going first.
            const auto measureTool = [&] {
                tool.Add(RunInChild(size, [&] { return MeasureTool(volume.directory, buffer); }));
            };
            const auto measureLoop = [&] {
                loop.Add(RunInChild(size, [&] { return MeasureLoop(volume.directory, buffer); }));
            };
            if (run % 2 == 0) {
                measureTool();
                measureLoop();
            } else {
                measureLoop();
                measureTool();
            }
            if (fio)
                reference.Add(MeasureFio(volume.directory, buffer, size));
            dd.Add(RunInChild(size, [&] { return MeasureDd(volume.directory, buffer, size); }));
        }
        const double tw = Median(tool.write), lw = Median(loop.write), fw = Median(reference.write);
        const double tr = Median(tool.read), lr = Median(loop.read), fr = Median(reference.read);
        const double dw = Median(dd.write), dr = Median(dd.read);
        std::printf(
            "%4d KB | %11.0f %5.1f%% %11.0f %11.0f %11.0f %9s %8s %7s %6.1f | %11.0f %5.1f%% "
            "%11.0f %11.0f %11.0f %9s %8s %7s %6.1f\n",
            buffer >> 10, tw, Spread(tool.write), lw, fw, dw, Ratio(tw, lw).c_str(),
            Ratio(tw, fw).c_str(), Ratio(tw, dw).c_str(), MiB(cache.peakWriteCache), tr,
            Spread(tool.read), lr, fr, dr, Ratio(tr, lr).c_str(), Ratio(tr, fr).c_str(),
            Ratio(tr, dr).c_str(), MiB(cache.peakReadCache));
        std::fflush(stdout);
    }
}

void PrintMemory(const Volume& volume) {
    const std::int64_t size = volume.size;
    const auto small = RunInChild(size / 8, [&] { return MeasureTool(volume.directory, 1 << 20); });
    const auto large = RunInChild(size, [&] { return MeasureTool(volume.directory, 1 << 20); });
    std::printf("peak memory of a cycle: %ld KB for %lld MiB, %ld KB for %lld MiB (%.2f)\n",
                small.peakMemoryKb, static_cast<long long>(size / 8 >> 20), large.peakMemoryKb,
                static_cast<long long>(size >> 20),
                small.peakMemoryKb ? double(large.peakMemoryKb) / small.peakMemoryKb : 0.0);
}

// Two ways of running the same cycle, taking turns run by run, and the rates of the second
// against the first. measure(buffer, second) measures one run of either.
void PrintTurns(const Volume& volume, const std::vector<int>& buffers, const char* heading,
                const char* first, const char* second,
                const std::function<Measurement(int, bool)>& measure) {
    std::printf("%s, median of %d runs, KB/sec\n", heading, volume.runs);
    const std::string write = std::string("write ") + first, read = std::string("read ") + first;
    std::printf("%7s | %11s %6s %11s %6s %6s | %11s %6s %11s %6s %6s\n", "buffer", write.c_str(),
                "spread", second, "spread", "ratio", read.c_str(), "spread", second, "spread",
                "ratio");
    for (const int buffer : buffers) {
        Samples firsts, seconds;
        for (int run = 0; run < volume.runs; ++run) {
            for (const bool isSecond : {run % 2 == 0, run % 2 != 0}) {
                const Measurement m =
                    RunInChild(volume.size, [&] { return measure(buffer, isSecond); });
                (isSecond ? seconds : firsts).Add(m);
            }
        }
        const double fw = Median(firsts.write), sw = Median(seconds.write);
        const double fr = Median(firsts.read), sr = Median(seconds.read);
        std::printf(
            "%4d KB | %11.0f %5.1f%% %11.0f %5.1f%% %6s | %11.0f %5.1f%% %11.0f %5.1f%% %6s\n",
            buffer >> 10, fw, Spread(firsts.write), sw, Spread(seconds.write),
            Ratio(sw, fw).c_str(), fr, Spread(firsts.read), sr, Spread(seconds.read),
            Ratio(sr, fr).c_str());
        std::fflush(stdout);
    }
}

// The results window follows a running cycle; the cycle's rates must not feel it.
void PrintResultsWindowCost(const Volume& volume, const std::vector<int>& buffers) {
    PrintTurns(volume, buffers, "cycles run from the window, results window closed and open",
               "closed", "open", [&](int buffer, bool open) {
                   return MeasureWindow(volume.directory, buffer, open);
               });
}

// The window runs the cycle on a thread of its own and takes its lines and figures as they
// come; the cycle's rates must not feel that either.
void PrintWindowCost(const Volume& volume, const std::vector<int>& buffers) {
    PrintTurns(volume, buffers, "the cycle alone and run from the window", "alone", "window",
               [&](int buffer, bool fromWindow) {
                   return fromWindow ? MeasureWindow(volume.directory, buffer, false)
                                     : MeasureTool(volume.directory, buffer);
               });
}

// The read phase with the compare of every byte and the same cycle without it, taking turns:
// the ratio of the read rates (of the medians, and of the best runs, which a loaded machine
// sways less), and the CPU time of each read phase per GiB, all of it and in user space, where
// the compare runs. Then the compare alone, over a transfer in cache, and the best ratio the
// read phase can have while the thread that reads spends that on each transfer.
void PrintReadCheckCost(const Volume& volume) {
    std::printf("\n%s (%s), file %lld MiB, read phase with the compare and without it, median of "
                "%d runs, KB/sec and CPU seconds per GiB\n",
                volume.directory.c_str(), volume.kind.c_str(),
                static_cast<long long>(volume.size >> 20), volume.runs);
    std::printf("%7s | %11s %6s %11s %6s %6s %6s | %8s %8s %8s | %8s %8s %8s | %8s %6s\n", "buffer",
                "compared", "spread", "not", "spread", "ratio", "best", "CPU", "not", "more",
                "user", "not", "more", "alone", "bound");
    for (const int buffer : {4 << 10, 64 << 10, 1 << 20}) {
        std::vector<double> rate[2], cpu[2], user[2];
        for (int run = 0; run < volume.runs; ++run)
            for (const bool compare : {run % 2 == 0, run % 2 != 0}) {
                const Measurement m = RunInChild(volume.size, [&] {
                    return MeasureReadCheck(volume.directory, buffer, compare);
                });
                if (!m.ok)
                    continue;
                const double gib = static_cast<double>(m.bytes) / (1 << 30);
                rate[compare].push_back(m.readRate);
                cpu[compare].push_back(m.readCpuSeconds / gib);
                user[compare].push_back(m.readUserCpuSeconds / gib);
            }
        const double with = Median(rate[1]), without = Median(rate[0]);
        const auto best = [](const std::vector<double>& values) {
            return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
        };
        std::vector<double> alone;
        for (int run = 0; run < 3; ++run)
            alone.push_back(CompareAloneSecondsPerGib(buffer));
        const double readSeconds = without > 0 ? double(1 << 20) / without : 0;
        std::printf("%4d KB | %11.0f %5.1f%% %11.0f %5.1f%% %6s %6s | %8.4f %8.4f %8.4f | %8.4f "
                    "%8.4f %8.4f | %8.4f %6s\n",
                    buffer >> 10, with, Spread(rate[1]), without, Spread(rate[0]),
                    Ratio(with, without).c_str(), Ratio(best(rate[1]), best(rate[0])).c_str(),
                    Median(cpu[1]), Median(cpu[0]), Median(cpu[1]) - Median(cpu[0]),
                    Median(user[1]), Median(user[0]), Median(user[1]) - Median(user[0]),
                    Median(alone), Ratio(readSeconds, readSeconds + Median(alone)).c_str());
        std::fflush(stdout);
    }
}

// Set up only now, so that its server does not run while the other volumes are measured.
void MeasureSlowVolume(std::int64_t size, int runs, bool fio, const std::vector<int>& buffers,
                       bool windowOnly, bool window) {
    try {
        const SlowVolume slow(2 * size + (std::int64_t(32) << 20));
        std::string kind = "ext4 on nbdkit";
        for (const std::string& argument : SlowVolume::Server(0))
            if (argument.find('=') != std::string::npos)
                kind += " " + argument;
        kind += ", " + std::to_string(static_cast<int>(SlowVolume::kConfiguredRate / 1024)) +
                " KB/sec configured";
        const Volume volume{slow.Directory(), kind, size, runs};
        if (!windowOnly) {
            PrintTable(volume, fio, buffers);
            PrintMemory(volume);
        }
        if (window)
            PrintWindowCost(volume, buffers);
    } catch (const std::exception& error) {
        std::printf("\nno slow volume: %s\n", error.what());
    }
}

// The drive takes 64 MiB at memory speed, then 4 MiB a second; the file goes 24 MiB past
// that, some 6 s of the slow rate, and reads back at memory speed. The drive never speeds up
// again, so each run has one of its own.
constexpr std::int64_t kSlowingSize = std::int64_t(128) << 20;
constexpr std::int64_t kSlowingFast = std::int64_t(64) << 20;
constexpr std::int64_t kSlowingRate = std::int64_t(4) << 20;
constexpr std::int64_t kSlowingFile = kSlowingFast + (std::int64_t(24) << 20);

void PrintEventGaps(int runs, const std::vector<int>& buffers) {
    const std::string missing = SlowingVolume::UnavailableReason();
    if (!missing.empty()) {
        std::printf("no slowing volume: %s\n", missing.c_str());
        return;
    }
    std::printf("the window's longest gap in handling its events (a timer ticking every ms on "
                "its thread), a cycle of %lld MiB run from it on a drive that takes %lld MiB "
                "at memory speed and then %lld MiB/s; median and most of %d runs, each on a "
                "fresh drive\n",
                static_cast<long long>(kSlowingFile >> 20),
                static_cast<long long>(kSlowingFast >> 20),
                static_cast<long long>(kSlowingRate >> 20), runs);
    std::printf("%7s | %11s %9s | %10s %10s %13s | %10s %10s\n", "buffer", "write KB/s", "knee MiB",
                "write gap", "most", "at MiB (most)", "read gap", "most");
    for (const int buffer : buffers) {
        std::vector<double> writeGaps, readGaps, rates, knees;
        double mostAt = 0;
        for (int run = 0; run < runs; ++run) {
            try {
                const SlowingVolume volume(kSlowingSize, kSlowingFast, kSlowingRate);
                // What ext4 took of the drive's cache while it was made and mounted.
                knees.push_back(MiB(kSlowingFast - volume.BytesWrittenToDevice()));
                const Measurement m = RunInChild(2 * kSlowingFile, [&] {
                    return MeasureWindowEventGaps(volume.Directory(), buffer, kSlowingFile);
                });
                if (!m.ok)
                    continue;
                if (writeGaps.empty() ||
                    m.longestWriteGapMs > *std::max_element(writeGaps.begin(), writeGaps.end()))
                    mostAt = MiB(m.writeGapAtBytes);
                writeGaps.push_back(m.longestWriteGapMs);
                readGaps.push_back(m.longestReadGapMs);
                rates.push_back(m.writeRate);
            } catch (const std::exception& error) {
                std::printf("no slowing volume: %s\n", error.what());
                return;
            }
        }
        const auto most = [](const std::vector<double>& values) {
            return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
        };
        std::printf("%4d KB | %11.0f %9.1f | %7.1f ms %7.1f ms %13.1f | %7.1f ms %7.1f ms\n",
                    buffer >> 10, Median(rates), Median(knees), Median(writeGaps), most(writeGaps),
                    mostAt, Median(readGaps), most(readGaps));
        std::fflush(stdout);
    }
}

// A 256 MiB file whose 64 MiB from byte 96 MiB on the drive cannot read: what reading on past
// them costs the read phase, against the healthy read of the same file on a drive alike.
constexpr std::int64_t kUnreadableFile = std::int64_t(256) << 20;
constexpr std::int64_t kUnreadableAt = std::int64_t(96) << 20;
constexpr std::int64_t kUnreadableLength = std::int64_t(64) << 20;

void PrintUnreadableCost(int runs, const std::vector<int>& buffers) {
    const std::string missing = FaultyVolume::UnavailableReason();
    if (!missing.empty()) {
        std::printf("no faulty volume: %s\n", missing.c_str());
        return;
    }
    std::printf("the read phase of a %lld MiB file on ext4 on the faulty drive, healthy and with "
                "%lld MiB from byte %lld MiB on that the drive cannot read; median of %d runs, "
                "each on a fresh drive, seconds\n",
                static_cast<long long>(kUnreadableFile >> 20),
                static_cast<long long>(kUnreadableLength >> 20),
                static_cast<long long>(kUnreadableAt >> 20), runs);
    std::printf("%7s | %9s %6s | %10s %6s | %6s | %12s\n", "buffer", "healthy", "spread",
                "unreadable", "spread", "ratio", "MiB counted");
    for (const int buffer : buffers) {
        std::vector<double> healthy, faulty, counted;
        for (int run = 0; run < runs; ++run) {
            try {
                const UnreadableRun m =
                    MeasureUnreadable(buffer, kUnreadableFile, kUnreadableAt, kUnreadableLength);
                if (!m.ok)
                    continue;
                healthy.push_back(m.healthySeconds);
                faulty.push_back(m.faultySeconds);
                counted.push_back(MiB(m.unreadable));
            } catch (const std::exception& error) {
                std::printf("no faulty volume: %s\n", error.what());
                return;
            }
        }
        std::printf("%4d KB | %7.3f s %5.1f%% | %8.3f s %5.1f%% | %6s | %12.1f\n", buffer >> 10,
                    Median(healthy), Spread(healthy), Median(faulty), Spread(faulty),
                    Ratio(Median(faulty), Median(healthy)).c_str(), Median(counted));
        std::fflush(stdout);
    }
}

// The counterfeit probe against the fill, on the slow volume over a counterfeit of 1 GiB that
// keeps 768 MiB: runs probes of that one drive, then one fill of a drive alike.
constexpr std::int64_t kProbedShown = std::int64_t(1) << 30;
constexpr std::int64_t kProbedKept = std::int64_t(768) << 20;

void PrintProbeAgainstFill(int runs) {
    if (const std::string missing = SlowVolume::UnavailableReason(); !missing.empty()) {
        std::printf("no slow volume: %s\n", missing.c_str());
        return;
    }
    std::printf("the probe and the fill on ext4 on the slow volume (about %.1f MB/s) over a "
                "counterfeit showing %lld MiB and keeping %lld MiB: %d probes of one drive, "
                "then one fill of a drive alike\n",
                SlowVolume::kConfiguredRate / 1e6, static_cast<long long>(kProbedShown >> 20),
                static_cast<long long>(kProbedKept >> 20), runs);
    std::printf("%5s | %-11s | %8s | %7s | %9s | %8s\n", "run", "verdict", "kept MiB", "step",
                "written", "seconds");
    std::vector<double> seconds;
    try {
        const SlowVolume volume(kProbedShown, kProbedKept);
        for (int run = 0; run < runs; ++run) {
            const ProbeRun m = MeasureProbe(volume.Directory());
            if (!m.ok) {
                std::printf("%5d | %s\n", run + 1, m.failure.c_str());
                continue;
            }
            seconds.push_back(m.seconds);
            std::printf("%5d | %-11s | %8.1f | %4lld MiB | %5.1f MiB | %8.1f\n", run + 1,
                        m.counterfeit ? "counterfeit" : "no sign", MiB(m.kept),
                        static_cast<long long>(m.step >> 20), MiB(m.written), m.seconds);
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::printf("no slow volume: %s\n", error.what());
        return;
    }
    try {
        const SlowVolume volume(kProbedShown, kProbedKept);
        const double fill = MeasureFill(volume.Directory(), 1024 * 1024);
        std::printf("fill, 1024 KB: %.1f s, the probe's median %.1f s: %s times sooner\n", fill,
                    Median(seconds), Ratio(fill, Median(seconds)).c_str());
    } catch (const std::exception& error) {
        std::printf("no slow volume: %s\n", error.what());
    }
}

int PrintUsage(std::FILE* out, int status) {
    std::fprintf(out,
                 "usage: testdiskspeed_bench [directory] [--runs N] [--size MiB] [--buffer KB]...\n"
                 "                           [--window] [--no-window] [--volumes KIND,...]\n"
                 "                           [--read-check] [--history]\n"
                 "       testdiskspeed_bench --event-gaps [--runs N] [--buffer KB]...\n"
                 "       testdiskspeed_bench --unreadable [--runs N] [--buffer KB]...\n"
                 "       testdiskspeed_bench --probe [--runs N]\n"
                 "       testdiskspeed_bench --startup [--runs N] [--program PATH]\n"
                 "KIND: directory, tmpfs, loop, slow\n");
    return status;
}

} // namespace

int main(int argc, char** argv) {
    std::string directory = ".";
    int runs = 7;
    std::int64_t size = std::int64_t(128) << 20;
    std::vector<int> buffers;
    bool windowOnly = false;
    bool window = true;
    bool historyOnly = false;
    bool readCheckOnly = false;
    std::string kinds = "directory,tmpfs,loop,slow";
    bool eventGaps = false;
    bool unreadable = false;
    bool probe = false;
    bool startup = false;
    std::string program = TESTDISKSPEED_WINDOW_PROGRAM;
    const auto wanted = [&kinds](const std::string& kind) {
        return ("," + kinds + ",").find("," + kind + ",") != std::string::npos;
    };
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc)
            size = std::max<std::int64_t>(1, std::atoll(argv[++i])) << 20;
        else if (!std::strcmp(argv[i], "--history"))
            historyOnly = true;
        else if (!std::strcmp(argv[i], "--read-check"))
            readCheckOnly = true;
        else if (!std::strcmp(argv[i], "--buffer") && i + 1 < argc)
            buffers.push_back(std::clamp(std::atoi(argv[++i]), 1, 1024) << 10);
        else if (!std::strcmp(argv[i], "--window"))
            windowOnly = true;
        else if (!std::strcmp(argv[i], "--no-window"))
            window = false;
        else if (!std::strcmp(argv[i], "--volumes") && i + 1 < argc)
            kinds = argv[++i];
        else if (!std::strcmp(argv[i], "--event-gaps"))
            eventGaps = true;
        else if (!std::strcmp(argv[i], "--unreadable"))
            unreadable = true;
        else if (!std::strcmp(argv[i], "--probe"))
            probe = true;
        else if (!std::strcmp(argv[i], "--startup"))
            startup = true;
        else if (!std::strcmp(argv[i], "--program") && i + 1 < argc)
            program = argv[++i];
        else if (!std::strcmp(argv[i], "--help"))
            return PrintUsage(stdout, 0);
        else if (argv[i][0] == '-')
            return PrintUsage(stderr, 2);
        else
            directory = argv[i];
    }
    struct stat entry {};
    if ((wanted("directory") || historyOnly) &&
        (::stat(directory.c_str(), &entry) != 0 || !S_ISDIR(entry.st_mode))) {
        std::fprintf(stderr, "testdiskspeed_bench: %s: not a directory\n", directory.c_str());
        return 2;
    }
    if (buffers.empty())
        buffers = {1 << 10, 64 << 10, 512 << 10, 1 << 20};
    // Qt wants a private runtime directory; one for the whole run, removed at its end.
    char runtime[] = "/tmp/testdiskspeed-runtime-XXXXXX";
    const bool ownRuntime = !std::getenv("XDG_RUNTIME_DIR") && ::mkdtemp(runtime);
    if (ownRuntime)
        ::setenv("XDG_RUNTIME_DIR", runtime, 1);

    if (startup) {
        PrintStartupTimes(runs, program, TESTDISKSPEED_BARE_WINDOW);
        if (ownRuntime)
            ::rmdir(runtime);
        return 0;
    }
    if (historyOnly) {
        PrintHistoryBenchmark(directory);
        if (ownRuntime)
            ::rmdir(runtime);
        return 0;
    }
    if (eventGaps) {
        PrintEventGaps(runs, buffers);
        if (ownRuntime)
            ::rmdir(runtime);
        return 0;
    }
    if (probe) {
        PrintProbeAgainstFill(runs);
        if (ownRuntime)
            ::rmdir(runtime);
        return 0;
    }
    if (unreadable) {
        PrintUnreadableCost(runs, buffers);
        if (ownRuntime)
            ::rmdir(runtime);
        return 0;
    }
    const std::optional<Tmpfs> tmpfs = readCheckOnly || wanted("tmpfs")
                                           ? VolumeOrNone<Tmpfs>(size + (std::int64_t(16) << 20))
                                           : std::optional<Tmpfs>();
    if (readCheckOnly) {
        if (tmpfs)
            PrintReadCheckCost({tmpfs->Directory(), "tmpfs", size, runs});
        else
            std::printf("no tmpfs: the compare's cost is measured on one, which needs root\n");
        if (ownRuntime)
            ::rmdir(runtime);
        return 0;
    }
    std::printf("spread: range of the tool's runs in %% of their median; cache: the most MiB of "
                "the tool's file in the page cache, in a further cycle\n");
    const bool fio = FioInstalled();
    if (!fio)
        std::printf("fio is not installed: its columns stay empty\n");

    std::vector<Volume> volumes;
    if (wanted("directory"))
        volumes.push_back(
            {directory,
             QStorageInfo(QString::fromLocal8Bit(directory.c_str())).fileSystemType().toStdString(),
             size, runs});
    if (tmpfs)
        volumes.push_back({tmpfs->Directory(), "tmpfs", size, runs});
    // The image lies in memory, so the loop device and ext4 are what the tool measures there.
    const std::optional<Ext4Image> loop =
        wanted("loop") ? VolumeOrNone<Ext4Image>(size + (std::int64_t(64) << 20))
                       : std::optional<Ext4Image>();
    if (loop)
        volumes.push_back({loop->Directory(), "ext4 on a loop device", size, runs});
    const std::string slowMissing =
        wanted("slow") ? SlowVolume::UnavailableReason() : "not asked for";
    if (!slowMissing.empty())
        std::printf("no slow volume: %s\n", slowMissing.c_str());
    for (const Volume& volume : volumes) {
        if (!windowOnly) {
            PrintTable(volume, fio, buffers);
            PrintMemory(volume);
        }
        if (window)
            PrintWindowCost(volume, buffers);
        if (!windowOnly) {
            if (window)
                PrintResultsWindowCost(volume, buffers);
            if (volume.kind == "tmpfs")
                PrintReadCheckCost(volume);
        }
    }
    if (slowMissing.empty())
        MeasureSlowVolume(std::min(size, kSlowVolumeSize), std::min(runs, kSlowVolumeRuns), fio,
                          buffers, windowOnly, window);
    if (!windowOnly)
        PrintHistoryBenchmark(directory);
    if (ownRuntime)
        ::rmdir(runtime);
    return 0;
}
