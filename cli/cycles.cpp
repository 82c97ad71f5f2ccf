#include "cycles.h"

#include "interrupts.h"
#include "json_report.h"
#include "platform/error.h"
#include "platform/message_text.h"
#include "platform/mount_table.h"
#include "platform/system.h"
#include "printed_message_list.h"
#include "report_output.h"
#include "silent_message_list.h"
#include "test_cycle/cycle.h"
#include "test_cycle/report_lines.h"

#include <QDateTime>

#include <exception>
#include <new>
#include <optional>

#include <climits>
#include <unistd.h>

namespace cli {
namespace {

std::string CurrentDirectory() {
    std::string path(PATH_MAX, '\0');
    if (::getcwd(path.data(), path.size()) == nullptr)
        return ".";
    path.resize(path.find('\0'));
    return path;
}

std::string TestFilePath(const std::string& directory) {
    return directory.back() == '/' ? directory + test_cycle::kTestFileName
                                   : directory + "/" + test_cycle::kTestFileName;
}

void ReportFailure(std::FILE* out, std::FILE* err, const std::string& message) {
    // What the cycle printed comes before its failure on a shared terminal.
    std::fflush(out);
    const std::string text = "testdiskspeed-cli: " + platform::MessageWithPeriod(message) + "\n";
    std::fwrite(text.data(), 1, text.size(), err);
    std::fflush(err);
}

// What the cycle that test has just run measured; interrupted: an interrupt was taken in it.
// A phase has reported once its profile holds the point of its results: a cycle that failed
// before a phase leaves that phase's profile empty.
CycleFigures FiguresOf(const test_cycle::DiskTest& test, const Options& options, bool interrupted,
                       CycleFigures figures) {
    figures.bufferBytes = test.BufferSize;
    figures.sizeLimit = options.sizeLimit;
    figures.writeReported = !test.WriteProfile.Points().empty();
    figures.bytesWritten = test.BytesWritten;
    figures.writeDays = test.WriteTime;
    figures.writeProfile = test.WriteProfile.Points();
    figures.writeLimited = options.sizeLimit > 0 && test.BytesWritten >= options.sizeLimit;
    figures.readReported = !test.ReadProfile.Points().empty();
    figures.bytesRead = test.BytesRead;
    figures.readDays = test.ReadTime;
    figures.readProfile = test.ReadProfile.Points();
    // The cycle clears Cancelled after the write phase, so a cancel still set now was taken
    // while reading, unless the cycle failed before it read. One taken as a phase ended anyway
    // shortened nothing.
    const bool whileReading = figures.readReported && test.Cancelled;
    figures.writeCancelled = interrupted && !whileReading && !figures.writeLimited;
    figures.readCancelled = interrupted && whileReading && test.BytesRead < test.BytesWritten;
    return figures;
}

} // namespace

int RunCycles(const Options& options, std::FILE* out, std::FILE* err) {
    platform::System system;
    return RunCycles(options, system, out, err);
}

int RunCycles(const Options& options, platform::System& system, std::FILE* out, std::FILE* err) {
    try {
        const std::string directory =
            options.directory.empty() ? CurrentDirectory() : options.directory;
        const std::string path = TestFilePath(directory);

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

        for (int cycle = 0; options.continuous || cycle < options.cycles; ++cycle) {
            // An interrupt taken, or one that came after the last cycle looked, ends the run
            // here; one that came before the first cycle cancels that cycle's first transfer.
            if (cycle > 0 && watch.Interrupted())
                break;
            const bool takenBefore = pump.Taken();
            CycleFigures started;
            started.cycle = cycle + 1;
            started.started = QDateTime::currentDateTimeUtc();
            started.directory = directory;
            if (options.json)
                started.volume = platform::MountHolding(directory);
            test.BytesWritten = 0;
            test.BytesRead = 0;
            messages.Clear();
            messages.Add(test_cycle::kStartLine);
            const auto report = [&](std::optional<std::string> error) {
                CycleFigures figures =
                    FiguresOf(test, options, pump.Taken() && !takenBefore, std::move(started));
                figures.error = std::move(error);
                WriteReport(out, JsonReportLine(figures).toStdString());
            };
            try {
                test.RunDiskTest(path);
            } catch (const platform::Error& error) {
                // The figures the cycle reached come before its failure, which still ends the
                // run with its message.
                if (printed)
                    printed->Finish();
                if (options.json)
                    report(platform::MessageWithPeriod(error.what()));
                throw;
            } catch (...) {
                if (printed)
                    printed->Finish();
                throw;
            }
            if (printed)
                printed->Finish();
            if (options.json)
                report(std::nullopt);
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
