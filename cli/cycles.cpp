#include "cycles.h"

#include "cycle_record/cycle_record_of.h"
#include "cycle_record/cycle_under_way.h"
#include "cycle_record/record_json.h"
#include "cycle_record/record_metrics.h"
#include "history/history_path.h"
#include "history_keeper.h"
#include "interrupts.h"
#include "metrics_file.h"
#include "notify_flag.h"
#include "platform/files/error.h"
#include "platform/files/message_text.h"
#include "platform/files/paths.h"
#include "platform/files/system.h"
#include "printed_message_list.h"
#include "report_output.h"
#include "test_cycle/counted_message_list.h"
#include "test_cycle/cycle.h"
#include "test_cycle/cycle_thread.h"
#include "test_cycle/report_lines.h"
#include "test_cycle/test_state.h"
#include "translations/translated_text.h"

#include <QDateTime>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace cli {
namespace {

using test_cycle::CycleFigures;

// Waits until one of them can be read (-1: none there), or for timeout at most (-1: no limit).
void WaitForAny(int first, int second, int third, int timeout = -1) {
    pollfd ends[3] = {{first, POLLIN, 0}, {second, POLLIN, 0}, {third, POLLIN, 0}};
    while (::poll(ends, 3, timeout) < 0 && errno == EINTR) {
    }
}

// Says once that the history's lock holds cycles back. Returns what else went wrong in
// keeping them, which ends the run.
std::optional<platform::Error> ReportHistoryEvents(HistoryKeeper* history, std::FILE* out,
                                                   std::FILE* err) {
    if (!history)
        return std::nullopt;
    const HistoryKeeper::Events events = history->TakeEvents();
    if (events.firstLocked)
        ReportFailure(out, err,
                      translations::TranslatedBytes(platform::Text(
                          TDS_TEXT("cli", "The history is locked by another program: %1: its "
                                          "cycles wait, and go in when the lock goes"),
                          {history->Path().toStdString()})));
    return events.fault;
}

// Where the report goes.
struct Report {
    PrintedMessageList* printed; // null with --json
    bool json;
    std::FILE* out;
    std::FILE* err;
};

// Ends the program for signal at once, after what the cycle under way (if any) had reached by
// test's figures: its lines, or its object with the phases it finished, and the message.
[[noreturn]] void EndBySignal(int signal, const cycle_record::CycleUnderWay* cycle,
                              test_cycle::TestState& test, bool cancelTaken, const Report& report) {
    const platform::Text message =
        EndedMessage(signal, cycle ? std::optional(test.Figures.CyclePhase) : std::nullopt);
    try {
        if (report.printed)
            report.printed->Finish();
        if (report.json && cycle) {
            // The phase under way reported nothing: what it counted so far measures no volume.
            test.Figures.ReadProfile.Clear();
            if (test.Figures.CyclePhase == CycleFigures::Phase::Write)
                test.Figures.WriteProfile.Clear();
            cycle_record::CycleRecord record = cycle->Record(test, cancelTaken);
            cycle_record::AddFailure(record, message.English());
            WriteReport(report.out, cycle_record::JsonLine(record).toStdString());
        }
    } catch (...) {
        // A report that cannot be written keeps no process from ending.
    }
    ReportFailure(report.out, report.err, translations::TranslatedBytes(message));
    platform::EndProcessAs(signal);
}

// One run of cycles, in steps: the cycles, then the wait for those that the history's lock
// holds back. It works on what RunCycles made, in the order the signals require.
struct CycleRun {
    const Options& options;
    const std::string& directory;
    const std::string& path;
    Interrupts& interrupts;
    NotifyFlag& notified;
    test_cycle::CycleThread& cycles;
    test_cycle::MessageList& messages;
    PrintedMessageList* printed;
    const Report& report;
    test_cycle::TestState& test;
    HistoryKeeper* history;

    std::exception_ptr RunAll();
    bool RunCycle(int cycle);
    test_cycle::CycleThread::Ended WaitForEnd(const cycle_record::CycleUnderWay& started);
    void ReportRecord(const cycle_record::CycleUnderWay& started,
                      const test_cycle::CycleThread::Ended& ended, const platform::Error* failure);
    void WaitForTheHistory();
    int Conclude(std::exception_ptr endedRun);
};

// The cycles, until the options' count, an interrupt or a failure: what ended them early.
std::exception_ptr CycleRun::RunAll() {
    try {
        for (int cycle = 0; options.continuous || cycle < options.cycles; ++cycle)
            if (!RunCycle(cycle))
                break;
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Runs cycle and reports it; false when an interrupt ends the run before it.
bool CycleRun::RunCycle(int cycle) {
    // An interrupt that came after the last cycle ended ends the run here; one that came
    // before the first cycle cancels that cycle's first transfer.
    if (const int signal = interrupts.Take([] {}))
        EndBySignal(signal, nullptr, test, false, report);
    if (cycle > 0 && interrupts.Interrupted())
        return false;
    test.Figures.Cancelled = interrupts.Interrupted();
    test.Figures.BytesWritten = 0;
    test.Figures.BytesRead = 0;
    test.Figures.CyclePhase = CycleFigures::Phase::Write;
    messages.Clear();
    messages.Add(test_cycle::kStartLine);
    const cycle_record::CycleUnderWay started(cycle + 1, QByteArray::fromStdString(directory));
    cycles.Start(test, messages.Count(), path, started.Begin());
    const test_cycle::CycleThread::Ended ended = WaitForEnd(started);
    if (printed)
        printed->Finish();
    if (ended.failure) {
        try {
            std::rethrow_exception(ended.failure);
        } catch (const platform::Error& error) {
            // The figures the cycle reached come before its failure, which still ends the
            // run with its message.
            ReportRecord(started, ended, &error);
            throw;
        }
    }
    ReportRecord(started, ended, nullptr);
    if (const auto fault = ReportHistoryEvents(history, report.out, report.err))
        throw *fault;
    return true;
}

// Waits for the cycle's end, taking its updates, the history's events and the signals as they come.
test_cycle::CycleThread::Ended CycleRun::WaitForEnd(const cycle_record::CycleUnderWay& started) {
    const auto cancel = [this] {
        cycles.Cancel();
    };
    const int historyPending = history ? history->Descriptor() : -1;
    std::optional<test_cycle::CycleThread::Ended> ended;
    while (!ended) {
        WaitForAny(notified.Descriptor(), interrupts.Descriptor(), historyPending);
        // A fault of the history waits for the cycle to end.
        ReportHistoryEvents(history, report.out, report.err);
        if (notified.Lower())
            ended = cycles.Take(messages, test);
        if (ended)
            break;
        if (const int signal = interrupts.Take(cancel))
            EndBySignal(signal, &started, test, interrupts.Interrupted(), report);
    }
    return *ended;
}

// The record goes out as a JSON line, into the history, as metrics, or all.
void CycleRun::ReportRecord(const cycle_record::CycleUnderWay& started,
                            const test_cycle::CycleThread::Ended& ended,
                            const platform::Error* failure) {
    if (!options.json && !history && options.metricsFile.empty())
        return;
    cycle_record::CycleRecord record = started.Record(test, ended.cancelTaken);
    if (failure != nullptr)
        cycle_record::AddFailure(record, *failure);
    if (history)
        history->Add(record);
    if (options.json)
        WriteReport(report.out, cycle_record::JsonLine(record).toStdString());
    if (!options.metricsFile.empty())
        ReplaceFile(
            options.metricsFile,
            cycle_record::MetricsText(record, QDateTime::currentDateTimeUtc()).toStdString());
}

// The cycles that another program's lock holds back are waited for, a while; an interrupt
// meanwhile ends the wait, one during the cycles does not.
void CycleRun::WaitForTheHistory() {
    const bool interruptedBefore = interrupts.Interrupted();
    const auto deadline = std::chrono::steady_clock::now() + options.historyLockWait;
    while (history->Unkept() > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        WaitForAny(history->Descriptor(), interrupts.Descriptor(), -1,
                   int(std::min<std::int64_t>(left.count() + 1, 1000)));
        if (const int signal = interrupts.Take([] {}))
            EndBySignal(signal, nullptr, test, false, report);
        if (interrupts.Interrupted() && !interruptedBefore)
            break;
        ReportHistoryEvents(history, report.out, report.err);
    }
}

// The run's exit status once the cycles are over; throws what ended them, or the cycles the
// history could not keep.
int CycleRun::Conclude(std::exception_ptr endedRun) {
    if (!history) {
        if (endedRun)
            std::rethrow_exception(endedRun);
        return 0;
    }
    WaitForTheHistory();
    const std::size_t unkept = history->Unkept();
    if (const auto fault = ReportHistoryEvents(history, report.out, report.err); fault && !endedRun)
        endedRun = std::make_exception_ptr(*fault);
    if (unkept == 0) {
        if (endedRun)
            std::rethrow_exception(endedRun);
        return 0;
    }
    if (endedRun) {
        try {
            std::rethrow_exception(endedRun);
        } catch (const std::exception& error) {
            ReportFailure(report.out, report.err, translations::UserMessageBytes(error));
        }
    }
    const std::string path = history->Path().toStdString();
    if (unkept == 1)
        throw platform::Error(platform::Text(
            TDS_TEXT("cli",
                     "Could not keep 1 cycle in the history: %1 stayed locked by another program"),
            {path}));
    throw platform::Error(platform::Text(
        TDS_TEXT("cli",
                 "Could not keep %1 cycles in the history: %2 stayed locked by another program"),
        {std::to_string(unkept), path}));
}

} // namespace

int RunCycles(const Options& options, std::FILE* out, std::FILE* err) {
    platform::System system;
    return RunCycles(options, system, out, err);
}

int RunCycles(const Options& options, platform::System& system, std::FILE* out, std::FILE* err) {
    try {
        const std::string directory = DirectoryNamed(options.directory);
        const std::string path = platform::AddTrailingSlash(directory) + test_cycle::kTestFileName;

        // Made before the cycle's thread, which then never takes a signal: this thread waits
        // for them, and for the cycle's updates, so that it is free to act on one at once.
        Interrupts interrupts;
        NotifyFlag notified(TDS_TEXT("cli", "Could not wait for the cycle: %1"));
        test_cycle::CycleThread cycles(system, [&notified] { notified.Raise(); });
        // The lines the cycle reports: printed, or with --json only counted.
        std::optional<PrintedMessageList> printed;
        test_cycle::CountedMessageList silent;
        if (!options.json)
            printed.emplace(out, ::isatty(::fileno(out)) == 1 ? PrintedMessageList::Output::Terminal
                                                              : PrintedMessageList::Output::Plain);
        test_cycle::MessageList& messages =
            printed ? static_cast<test_cycle::MessageList&>(*printed) : silent;
        const Report report{printed ? &*printed : nullptr, options.json, out, err};
        // Each cycle's settings, and its figures as its updates bring them.
        test_cycle::TestState test;
        test.BufferSize = options.bufferKilobytes * 1024;
        test.WriteLimit = options.sizeLimit;

        // Looked at before the first cycle, so that a metrics file that could not be put in
        // place, or a history that cannot be kept, costs no measurement.
        if (!options.metricsFile.empty())
            CheckMetricsPlace(options.metricsFile);
        std::optional<HistoryKeeper> keeper;
        if (options.history)
            keeper.emplace(history::DefaultHistoryPath());
        CycleRun run{options,
                     directory,
                     path,
                     interrupts,
                     notified,
                     cycles,
                     messages,
                     report.printed,
                     report,
                     test,
                     keeper ? &*keeper : nullptr};
        return run.Conclude(run.RunAll());
    } catch (const std::bad_alloc&) {
        ReportFailure(out, err, translations::TranslatedBytes(OutOfMemory()));
    } catch (const std::exception& error) {
        ReportFailure(out, err, translations::UserMessageBytes(error));
    }
    return 1;
}

} // namespace cli
