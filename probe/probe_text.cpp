/*
 * Turns a finished probe's figures into two sentences for the user, one with the verdict and one
 * on the work done. Neither function measures or judges: the verdict follows Counterfeit(), which
 * holds when keptEstimate is above 0.
 */
#include "probe_text.h"

#include "test_cycle/size_text.h"

#include <cstdio>
#include <string>

namespace probe {

using test_cycle::SizeText;

platform::Text VerdictText(const ProbeFigures& figures) {
    if (figures.Counterfeit() && figures.driveBytes > 0)
        return platform::Text(
            TDS_TEXT("probe", "The drive keeps only about %1 of the %2 it shows: a counterfeit."),
            {SizeText(figures.keptEstimate), SizeText(figures.driveBytes)});
    // driveBytes is 0 when the drive's size is not known, so this sentence leaves the size out.
    if (figures.Counterfeit())
        return platform::Text(
            TDS_TEXT("probe", "The drive keeps only about %1 of what it shows: a counterfeit."),
            {SizeText(figures.keptEstimate)});
    // The singular needs a sentence of its own; a count of 0 takes the plural below.
    if (figures.stampsWritten == 1)
        return platform::Text(
            TDS_TEXT("probe",
                     "No sign of a counterfeit: 1 stamp across all %1 free came back as written."),
            {SizeText(figures.freeBytes)});
    return platform::Text(
        TDS_TEXT("probe",
                 "No sign of a counterfeit: %1 stamps across all %2 free came back as written."),
        {std::to_string(figures.stampsWritten), SizeText(figures.freeBytes)});
}

platform::Text WorkText(const ProbeFigures& figures) {
    char seconds[32];
    // One decimal: 12.34 gives 12.3, and 0.04 gives 0.0.
    std::snprintf(seconds, sizeof seconds, "%.1f", figures.seconds);
    return platform::Text(TDS_TEXT("probe", "The probe wrote %1 in %2 s."),
                          {test_cycle::SizeWithBytes(figures.bytesWritten), std::string(seconds)});
}

} // namespace probe
