/*
 * Runs one counterfeit probe and turns its outcome into a report, an optional metrics file and an
 * exit status. RunProbe prepares the signal taker and the end flag, starts the probe's thread and
 * blocks in WaitForEnd until the flag or a signal wakes it. The end handed back carries either
 * figures or an exception; from then on a null figures pointer stands for a failed probe, and
 * JsonObject and MetricsText both branch on it.
 */
#include "probe_run.h"

#include "cycle_record/record_metrics.h"
#include "interrupts.h"
#include "metrics_file.h"
#include "notify_flag.h"
#include "platform/devices/mount_table.h"
#include "platform/files/error.h"
#include "platform/files/message_text.h"
#include "platform/files/paths.h"
#include "platform/process/ending_signals.h"
#include "probe/probe.h"
#include "probe/probe_text.h"
#include "probe/probe_thread.h"
#include "report_output.h"
#include "translations/translated_text.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace cli {
namespace {

// The probe's figures, or its failure, in the Prometheus text format.
std::string MetricsText(const std::string& directory, const probe::ProbeFigures* figures) {
    // The labels name the mount that holds the directory, not the directory, so probes of two
    // directories on one mount feed the same series.
    const platform::MountEntry mount = platform::MountHolding(directory);
    const QByteArray labels =
        "{mountpoint=\"" + cycle_record::LabelValue(QByteArray::fromStdString(mount.mountPoint)) +
        "\",device=\"" + cycle_record::LabelValue(QByteArray::fromStdString(mount.device)) +
        "\",fstype=\"" + cycle_record::LabelValue(QByteArray::fromStdString(mount.fileSystem)) +
        "\"}";
    QByteArray text;
    // Names come in without their prefix: "failed" gives a HELP line, a TYPE line and the sample
    // testdiskspeed_probe_failed{...} 1.
    const auto gauge = [&](const char* name, const char* help, const QByteArray& value) {
        text += QByteArray("# HELP testdiskspeed_probe_") + name + ' ' + help + '\n';
        text += QByteArray("# TYPE testdiskspeed_probe_") + name + " gauge\n";
        text += QByteArray("testdiskspeed_probe_") + name + labels + ' ' + value + '\n';
    };
    // Written for either outcome. The gauges that need figures are left out after a failure, since
    // zeros there would read as a probe that found nothing wrong.
    gauge("failed", "1 when the last probe could not give a verdict.", figures ? "0" : "1");
    if (figures) {
        gauge("counterfeit", "1 when the last probe found the drive to keep less than it shows.",
              figures->Counterfeit() ? "1" : "0");
        gauge("kept_bytes_estimate",
              "About what the drive keeps, where the last probe found a counterfeit; 0: no sign.",
              QByteArray::number(qint64(figures->keptEstimate)));
        gauge("free_bytes", "The free space the last probe spread its stamps over.",
              QByteArray::number(qint64(figures->freeBytes)));
        gauge("stamps_written", "Stamps the last probe wrote.",
              QByteArray::number(qint64(figures->stampsWritten)));
        gauge("stamps_wrong", "Stamps of the last probe that did not come back as written.",
              QByteArray::number(qint64(figures->stampsWrong)));
        gauge("written_bytes", "Bytes the last probe wrote.",
              QByteArray::number(qint64(figures->bytesWritten)));
        // Seventeen significant digits let a double be read back exactly.
        gauge("duration_seconds", "How long the last probe took.",
              QByteArray::number(figures->seconds, 'g', 17));
    }
    // Whole seconds, the rest cut off: 1999 ms gives 1. The clock is read as the text is built,
    // after the probe's thread was joined.
    gauge("end_timestamp_seconds", "When the last probe ended.",
          QByteArray::number(QDateTime::currentMSecsSinceEpoch() / 1000));
    return text.toStdString();
}

QJsonObject JsonObject(const std::string& directory, const probe::ProbeFigures* figures,
                       const std::string& failure) {
    QJsonObject object;
    // JSON strings are Unicode, so bytes that are not valid UTF-8 become replacement characters
    // here.
    object.insert("directory", QString::fromUtf8(directory.data(), qsizetype(directory.size())));
    // A failed probe's object ends after the error and has no number fields, so a reader has to
    // look at the verdict first.
    if (!figures) {
        object.insert("verdict", "none");
        object.insert("error", QString::fromStdString(platform::MessageWithPeriod(failure)));
        return object;
    }
    object.insert("verdict", figures->Counterfeit() ? "counterfeit" : "no sign");
    object.insert("message", QString::fromStdString(probe::VerdictText(*figures).English()));
    object.insert("kept_bytes_estimate", qint64(figures->keptEstimate));
    object.insert("drive_bytes", qint64(figures->driveBytes));
    object.insert("free_bytes", qint64(figures->freeBytes));
    object.insert("step_bytes", qint64(figures->step));
    object.insert("stamps_written", qint64(figures->stampsWritten));
    object.insert("stamps_wrong", qint64(figures->stampsWrong));
    object.insert("dense_bytes", qint64(figures->denseBytes));
    object.insert("dense_wrong_bytes", qint64(figures->denseWrongBytes));
    object.insert("bytes_written", qint64(figures->bytesWritten));
    object.insert("seconds", figures->seconds);
    return object;
}

// Waits for the probe's end, taking the signals meanwhile: each ends the probe and then the
// program by that signal.
const probe::ProbeThread::End& WaitForEnd(probe::ProbeThread& thread, NotifyFlag& ended,
                                          Interrupts& interrupts, std::FILE* out, std::FILE* err) {
    // Goes round again when a wakeup brought neither the probe's end nor a signal to end by.
    for (;;) {
        pollfd ends[2] = {{ended.Descriptor(), POLLIN, 0}, {interrupts.Descriptor(), POLLIN, 0}};
        // A poll cut short by a signal handler says nothing about the descriptors, so it is
        // repeated.
        while (::poll(ends, 2, -1) < 0 && errno == EINTR) {
        }
        // Looked at before the signals: when both are ready, the finished probe's result is still
        // reported.
        if (ends[0].revents != 0)
            return thread.Join();
        // A probe has no phase to end early: a first interrupt ends it as the others do. Its
        // file has no name, or a name only while ending signals are held, so the end of the
        // process gives its space back.
        int signal = interrupts.Take([] {});
        // Take can give 0 although an interrupt came, so the interrupt is asked for separately and
        // ends the program as SIGINT.
        if (signal == 0 && interrupts.Interrupted())
            signal = SIGINT;
        // The message has to go out first, as the process ends in the second call.
        if (signal != 0) {
            ReportFailure(out, err,
                          translations::TranslatedBytes(EndedMessage(signal, std::nullopt)));
            platform::EndProcessAs(signal);
        }
    }
}

} // namespace

// The System on this frame outlives the thread object that uses it, which is a local of the call
// below.
int RunProbe(const Options& options, std::FILE* out, std::FILE* err) {
    platform::System system;
    return RunProbe(options, system, out, err);
}

int RunProbe(const Options& options, platform::System& system, std::FILE* out, std::FILE* err) {
    try {
        // The metrics place is checked ahead of the probe, so a place that is refused is known
        // before any stamp is written.
        const std::string directory = DirectoryNamed(options.directory);
        if (!options.metricsFile.empty())
            CheckMetricsPlace(options.metricsFile);
        // Made before the probe's thread, which then never takes a signal.
        Interrupts interrupts;
        // Declared before the thread, whose callback refers to it: locals go in reverse order, so
        // the flag outlives the thread. Raising it wakes the poll in WaitForEnd.
        NotifyFlag ended(TDS_TEXT("cli", "Could not wait for the probe: %1"));
        probe::ProbeThread thread(system, directory, [&ended] { ended.Raise(); });
        const probe::ProbeThread::End& end = WaitForEnd(thread, ended, interrupts, out, err);
        // The JSON keeps the English, the terminal is told in the user's language.
        std::string failure;
        // Stays empty when memory ran out; the failure report below takes that as its cue for the
        // out-of-memory text.
        std::string shownFailure;
        if (end.failure) {
            try {
                // Rethrowing gives the stored exception its type back. bad_alloc is caught first
                // because it is a std::exception too.
                std::rethrow_exception(end.failure);
            } catch (const std::bad_alloc&) {
                failure = OutOfMemory().English();
            } catch (const std::exception& error) {
                failure = error.what();
                shownFailure = translations::UserMessageBytes(error);
            }
        }
        const probe::ProbeFigures* figures = end.failure ? nullptr : &end.figures;
        // With JSON a failure is an object on out as well as a message on err; without it, out
        // gets nothing for a failed probe.
        if (options.json)
            WriteReport(out, QJsonDocument(JsonObject(directory, figures, failure))
                                     .toJson(QJsonDocument::Compact)
                                     .toStdString() +
                                 "\n");
        else if (figures)
            WriteReport(out, translations::TranslatedBytes(probe::VerdictText(*figures)) + "\n" +
                                 translations::TranslatedBytes(probe::WorkText(*figures)) + "\n");
        // Comes after the report, so an exception here leaves the verdict already printed while
        // the status turns to 1. A failed probe replaces the file too.
        if (!options.metricsFile.empty())
            ReplaceFile(options.metricsFile, MetricsText(directory, figures));
        if (!figures) {
            ReportFailure(out, err,
                          shownFailure.empty() ? translations::TranslatedBytes(OutOfMemory())
                                               : shownFailure);
            return 1;
        }
        // A counterfeit shares status 1 with a failure; the report tells them apart.
        return figures->Counterfeit() ? 1 : 0;
    } catch (const std::bad_alloc&) {
        ReportFailure(out, err, translations::TranslatedBytes(OutOfMemory()));
    } catch (const std::exception& error) {
        ReportFailure(out, err, translations::UserMessageBytes(error));
    }
    return 1;
}

} // namespace cli
