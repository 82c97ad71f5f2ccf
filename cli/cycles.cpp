#include "cycles.h"

#include "cycle_record/cycle_record_of.h"
#include "cycle_record/record_json.h"
#include "cycle_record/record_metrics.h"
#include "interrupts.h"
#include "metrics_file.h"
#include "platform/error.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "printed_message_list.h"
#include "report_output.h"
#include "results/store/history_path.h"
#include "results/store/history_store.h"
#include "silent_message_list.h"
#include "test_cycle/cycle.h"
#include "test_cycle/report_lines.h"

#include <QDateTime>

#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <optional>

#include <unistd.h>

namespace cli {
namespace {

// The directory named as the window names it: absolute from the current directory, cleaned on
// its bytes. As given when the current directory cannot be had, so that the kernel finds it.
std::string DirectoryToTest(const std::string& given) {
    const std::string directory = given.empty() ? "." : given;
    if (directory.front() == '/')
        return platform::AbsoluteCleanPath("/", directory);
    const std::unique_ptr<char, void (*)(void*)> current(::getcwd(nullptr, 0), std::free);
    return current ? platform::AbsoluteCleanPath(current.get(), directory) : directory;
}

void ReportFailure(std::FILE* out, std::FILE* err, const std::string& message) {
    // What the cycle printed comes before its failure on a shared terminal.
    std::fflush(out);
    const std::string text = "testdiskspeed-cli: " + platform::MessageWithPeriod(message) + "\n";
    std::fwrite(text.data(), 1, text.size(), err);
    std::fflush(err);
}

} // namespace

int RunCycles(const Options& options, std::FILE* out, std::FILE* err) {
    platform::System system;
    return RunCycles(options, system, out, err);
}

int RunCycles(const Options& options, platform::System& system, std::FILE* out, std::FILE* err) {
    try {
        const std::string directory = DirectoryToTest(options.directory);
        const std::string path = platform::AddTrailingSlash(directory) + test_cycle::kTestFileName;

        const InterruptWatch watch;
        InterruptPump pump(watch);
        // The lines the cycle reports: printed, or with --json only counted.
        std::optional<PrintedMessageList> printed;
        SilentMessageList silent;
        if (!options.json)
            printed.emplace(out, ::isatty(::fileno(out)) == 1 ? PrintedMessageList::Output::Terminal
                                                              : PrintedMessageList::Output::Plain);
        test_cycle::MessageList& messages =
            printed ? static_cast<test_cycle::MessageList&>(*printed) : silent;
        test_cycle::DiskTest test(messages, pump, system);
        pump.CancelThrough(test.Cancelled);
        test.BufferSize = options.bufferKilobytes * 1024;
        test.WriteLimit = options.sizeLimit;

        // Opened before the first cycle, so that a history that cannot be kept costs no
        // measurement.
        std::optional<results::HistoryStore> history;
        if (options.history) {
            history.emplace(results::DefaultHistoryPath());
            if (!history->Opening().kept)
                throw platform::Error("Results cannot be kept: " +
                                      history->Opening().problem.toStdString());
        }

        for (int cycle = 0; options.continuous || cycle < options.cycles; ++cycle) {
            // An interrupt taken, or one that came after the last cycle looked, ends the run
            // here; one that came before the first cycle cancels that cycle's first transfer.
            if (cycle > 0 && watch.Interrupted())
                break;
            const bool takenBefore = pump.Taken();
            cycle_record::CycleRecord record =
                cycle_record::StartedCycle(QDateTime::currentDateTimeUtc(), cycle + 1,
                                           QByteArray::fromStdString(directory), test);
            test.BytesWritten = 0;
            test.BytesRead = 0;
            messages.Clear();
            messages.Add(test_cycle::kStartLine);
            // The record goes out as a JSON line, into the history, as metrics, or all.
            const auto report = [&](const platform::Error* failure) {
                if (!options.json && !history && options.metricsFile.empty())
                    return;
                cycle_record::AddFigures(record, test, pump.Taken() && !takenBefore);
                if (failure != nullptr)
                    cycle_record::AddFailure(record, *failure);
                if (history)
                    history->Append(record);
                if (options.json)
                    WriteReport(out, cycle_record::JsonLine(record).toStdString());
                if (!options.metricsFile.empty())
                    ReplaceFile(options.metricsFile,
                                cycle_record::MetricsText(record, QDateTime::currentDateTimeUtc())
                                    .toStdString());
            };
            try {
                test.RunDiskTest(path);
            } catch (const platform::Error& error) {
                // The figures the cycle reached come before its failure, which still ends the
                // run with its message.
                if (printed)
                    printed->Finish();
                report(&error);
                throw;
            } catch (...) {
                if (printed)
                    printed->Finish();
                throw;
            }
            if (printed)
                printed->Finish();
            report(nullptr);
        }
        return 0;
    } catch (const std::bad_alloc&) {
        ReportFailure(out, err, "Out of memory");
    } catch (const std::exception& error) {
        ReportFailure(out, err, error.what());
    }
    return 1;
}

} // namespace cli
