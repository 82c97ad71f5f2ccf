#include "probe_text.h"

#include "test_cycle/size_text.h"

#include <cstdio>

namespace probe {

using test_cycle::SizeText;

std::string VerdictText(const ProbeFigures& figures) {
    if (figures.Counterfeit() && figures.driveBytes > 0)
        return "The drive keeps only about " + SizeText(figures.keptEstimate) + " of the " +
               SizeText(figures.driveBytes) + " it shows: a counterfeit.";
    if (figures.Counterfeit())
        return "The drive keeps only about " + SizeText(figures.keptEstimate) +
               " of what it shows: a counterfeit.";
    return "No sign of a counterfeit: " + std::to_string(figures.stampsWritten) +
           (figures.stampsWritten == 1 ? " stamp" : " stamps") + " across all " +
           SizeText(figures.freeBytes) + " free came back as written.";
}

std::string WorkText(const ProbeFigures& figures) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", figures.seconds);
    return "The probe wrote " + test_cycle::SizeWithBytesText(figures.bytesWritten) + " in " +
           seconds + " s.";
}

} // namespace probe
