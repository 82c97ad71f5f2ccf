/*
 * Measures how the history copes with many cycles and prints the figures. PrintHistoryBenchmark
 * times single appends to an empty store, fills a second store in batches, times the same appends
 * there, and then has MeasureWindow open the results window on the full one. The records come from
 * FullCycle, all drawing on one random generator. The full store has to be filled before the
 * window is measured, since that reads the same file.
 */
#include "history_run.h"

#include "chart/rate_chart.h"
#include "history/history.h"
#include "history/history_store.h"
#include "measurement.h"
#include "offscreen_application.h"
#include "results_window/history_table.h"
#include "results_window/results_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineSeries>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <vector>

namespace {

constexpr int kCycles = 100000;
constexpr int kBatch = 1000;
constexpr int kAppends = 200;

// A cycle of a fill with both profiles full: the rate wanders as a real drive's does.
cycle_record::CycleRecord FullCycle(int number, std::mt19937& random) {
    cycle_record::CycleRecord record;
    // Cycles lie one second apart and end at the present: cycle 1 is dated 99999 seconds back,
    // cycle 100000 now. The timed appends, numbered from 100000 to 100199, run up to 199 seconds
    // ahead.
    record.timestamp = QDateTime::currentDateTimeUtc().addSecs(number - kCycles);
    record.cycle = number;
    record.directory = "/media/bench/volume";
    record.volume = {"/media/bench", "ext4", "/dev/sdz1", "Bench Drive", 0};
    record.bufferBytes = 512 * 1024;
    std::uniform_real_distribution<double> pace(0.8, 1.2);
    // Points hold running totals, not steps. Each adds eight buffers, 8 * 512 KiB = 4 MiB, in 8 to
    // 12 ms, so both seconds and bytes rise from point to point.
    for (auto* profile : {&record.writeProfile, &record.readProfile}) {
        double seconds = 0;
        std::int64_t bytes = 0;
        for (std::size_t point = 0; point < test_cycle::RateProfile::kMaxPoints; ++point) {
            bytes += std::int64_t(8) * record.bufferBytes;
            seconds += 0.01 * pace(random);
            profile->push_back({seconds, bytes});
        }
    }
    // The totals are taken from the last points, so they agree with the profiles.
    record.bytesWritten = record.writeProfile.back().bytes;
    record.writeSeconds = record.writeProfile.back().seconds;
    record.bytesRead = record.readProfile.back().bytes;
    record.readSeconds = record.readProfile.back().seconds;
    return record;
}

struct Appends {
    double median = 0, slowest99 = 0, slowest = 0; // milliseconds
};

Appends TimeAppends(history::HistoryStore& store, std::mt19937& random) {
    std::vector<double> took;
    for (int append = 0; append < kAppends; ++append) {
        // Built before the clock starts, so that only Append is timed.
        const cycle_record::CycleRecord record = FullCycle(kCycles + append, random);
        const auto start = std::chrono::steady_clock::now();
        store.Append(record);
        took.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(took.begin(), took.end());
    // Indexes into the sorted times: with 200 appends the median is element 100, the 99% figure
    // element 198 and the slowest element 199.
    return {took[took.size() / 2], took[took.size() * 99 / 100], took.back()};
}

// Resident memory of the calling process, from the VmRSS line of its status file. stol skips the
// blanks after the colon and stops at the unit. The result is 0 when no such line is found.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

struct WindowFigures {
    bool ok = false;
    double firstRowsMs = 0; // from making the window to its first rows and graph
    long firstRowsKb = 0;   // resident then
    double lastRowMs = 0;   // from there to the last row, scrolled to
    long lastRowKb = 0;     // resident then
};

// Events until done says so, for at most a minute.
bool Until(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked once more, so that a condition met by the last events counts even when the minute has
    // run out.
    return done();
}

WindowFigures MeasureWindow(const QString& path) {
    const OffscreenApplication application;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    WindowFigures figures;
    QElapsedTimer took;
    // Started before the history is opened, so the first figure includes opening it.
    took.start();
    history::History history(path);
    const test_cycle::RateProfile write, read;
    results_window::ResultsWindow window(history, write, read);
    window.show();
    results_window::HistoryTable& table = *window.Table();
    // An empty cell or a graph without points means the data has not arrived yet. On a timeout the
    // figures go back with ok still false, and the caller prints no times.
    if (!Until([&] {
            return !table.Text(0, 0).isEmpty() &&
                   !window.Chart()->WriteSeries()->points().isEmpty();
        }))
        return figures;
    figures.firstRowsMs = static_cast<double>(took.nsecsElapsed()) / 1e6;
    figures.firstRowsKb = ResidentKb();
    took.restart();
    table.scrollToBottom();
    // The row count is read anew at each check, so the wait follows the table should it still
    // grow.
    if (!Until([&] { return !table.Text(table.rowCount() - 1, 0).isEmpty(); }))
        return figures;
    figures.lastRowMs = static_cast<double>(took.nsecsElapsed()) / 1e6;
    figures.lastRowKb = ResidentKb();
    // Guards against timing a table that shows only part of the history: the store was given
    // 100000 cycles and then 200 more.
    figures.ok = table.rowCount() >= kCycles;
    return figures;
}

} // namespace

void PrintHistoryBenchmark(const std::string& directory) {
    // The folder and both stores in it are removed when this goes out of scope.
    QTemporaryDir state(QString::fromLocal8Bit(directory.c_str()) +
                        "/testdiskspeed-history-XXXXXX");
    if (!state.isValid()) {
        std::printf("\nno history benchmark: cannot make a folder in %s\n", directory.c_str());
        return;
    }
    // A fixed seed, so that each run draws the same sequence of rates.
    std::mt19937 random(7);
    const QString emptyPath = state.filePath("empty/history.sqlite");
    const QString fullPath = state.filePath("full/history.sqlite");
    Appends empty;
    {
        history::HistoryStore store(emptyPath);
        empty = TimeAppends(store, random);
    }
    QElapsedTimer filling;
    filling.start();
    Appends full;
    {
        // The block ends the store's life before the window opens the same file.
        history::HistoryStore store(fullPath);
        std::vector<cycle_record::CycleRecord> batch;
        for (int cycle = 1; cycle <= kCycles; ++cycle) {
            batch.push_back(FullCycle(cycle, random));
            // The second condition writes a last batch that is not full. With 100000 cycles in
            // batches of 1000 there are exactly 100 full ones, but other constants may leave a
            // remainder.
            if (batch.size() == kBatch || cycle == kCycles) {
                store.AppendAll(batch);
                batch.clear();
            }
        }
        full = TimeAppends(store, random);
    }
    const double filled = static_cast<double>(filling.elapsed()) / 1000;
    const WindowFigures window = RunInChildFor<WindowFigures>(
        std::int64_t(1) << 30, [&] { return MeasureWindow(fullPath); });
    // SQLite's write-ahead log can hold pages not yet moved into the database file, so its size is
    // added; a log that does not exist counts as 0.
    const double megabytes =
        static_cast<double>(QFileInfo(fullPath).size() + QFileInfo(fullPath + "-wal").size()) /
        (1 << 20);

    std::printf(
        "\nhistory of %d cycles with %zu-point profiles in %s (%.0f MiB, filled in %.0f s)\n",
        kCycles, test_cycle::RateProfile::kMaxPoints, directory.c_str(), megabytes, filled);
    std::printf("appending a cycle, ms, %d appends: empty history median %.2f, 99%% %.2f, slowest "
                "%.2f; full history median %.2f, 99%% %.2f, slowest %.2f\n",
                kAppends, empty.median, empty.slowest99, empty.slowest, full.median, full.slowest99,
                full.slowest);
    if (!window.ok) {
        std::printf("results window: did not show the history\n");
        return;
    }
    std::printf("results window: first rows and graph after %.0f ms, %ld KB resident; "
                "last row %.0f ms after scrolling to it, %ld KB resident\n",
                window.firstRowsMs, window.firstRowsKb, window.lastRowMs, window.lastRowKb);
}
