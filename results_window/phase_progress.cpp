/*
 * Turns the points of the write and read profiles into a share done, a time left and a sentence
 * saying both. The last point of the phase under way gives the bytes and seconds so far. The total
 * is the target while writing and the last write point once reading has begun. Nothing is kept
 * between calls.
 */
#include "phase_progress.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace results_window {
namespace {

// Rounded as a person would say it: a rate that has only just been measured is no better.
QString Duration(double seconds) {
    // At least one second is shown, so 0.2 gives "1 s"; from 90 on, minutes take over, and 90
    // gives "2 min".
    if (seconds < 90)
        return QCoreApplication::translate("results_window::PhaseProgress", "%1 s")
            .arg(std::max(1L, std::lround(seconds)));
    if (seconds < 90 * 60)
        return QCoreApplication::translate("results_window::PhaseProgress", "%1 min")
            .arg(std::lround(seconds / 60));
    return QCoreApplication::translate("results_window::PhaseProgress", "%1 h")
        .arg(QLocale().toString(seconds / 3600, 'f', 1));
}

} // namespace

std::optional<PhaseProgress> ProgressOf(const std::vector<test_cycle::ProfilePoint>& write,
                                        const std::vector<test_cycle::ProfilePoint>& read,
                                        const WriteTarget& target) {
    if (write.empty())
        return std::nullopt;
    // A single read point switches the phase; the check above makes write.back() valid here.
    const bool reading = !read.empty();
    const std::vector<test_cycle::ProfilePoint>& phase = reading ? read : write;
    const std::int64_t total = reading ? write.back().bytes : target.bytes;
    // Also keeps the division below from a zero total.
    if (total <= 0)
        return std::nullopt;
    const test_cycle::ProfilePoint done = phase.back();
    PhaseProgress progress;
    progress.share =
        std::clamp(static_cast<double>(done.bytes) / static_cast<double>(total), 0.0, 1.0);
    // With 300 of 1000 bytes done in 6 s, 6 / 300 * 700 gives 14 s left. Bytes beyond the total
    // count as none left, not as a negative time, which would read as unknown.
    if (done.bytes > 0 && done.seconds > 0)
        progress.secondsLeft = done.seconds / static_cast<double>(done.bytes) *
                               static_cast<double>(std::max<std::int64_t>(0, total - done.bytes));
    // Whole sentences for the translator, with the time left and without.
    const int percent = static_cast<int>(progress.share * 100);
    // The percent is cut, not rounded: a share of 0.999 reads as 99%.
    if (progress.secondsLeft < 0) {
        progress.text =
            (reading        ? QCoreApplication::translate("results_window::PhaseProgress",
                                                          "Reading: %1% of the file")
             : target.limit ? QCoreApplication::translate("results_window::PhaseProgress",
                                                          "Writing: %1% of the size limit")
                            : QCoreApplication::translate("results_window::PhaseProgress",
                                                          "Writing: %1% of the free space"))
                .arg(percent);
        return progress;
    }
    // Both values go in with one call, so the duration's text is not itself searched for place
    // markers.
    progress.text =
        (reading ? QCoreApplication::translate("results_window::PhaseProgress",
                                               "Reading: %1% of the file, about %2 left")
         : target.limit
             ? QCoreApplication::translate("results_window::PhaseProgress",
                                           "Writing: %1% of the size limit, about %2 left")
             : QCoreApplication::translate("results_window::PhaseProgress",
                                           "Writing: %1% of the free space, about %2 left"))
            .arg(QString::number(percent), Duration(progress.secondsLeft));
    return progress;
}

} // namespace results_window
