#pragma once

#include "probe_figures.h"

#include <string>

namespace probe {

// The verdict as one sentence: "The drive keeps only about 384 MiB of the 512 MiB it shows: a
// counterfeit." or "No sign of a counterfeit: 27 stamps across all 458 MiB free came back as
// written."
std::string VerdictText(const ProbeFigures& figures);

// What the probe wrote and how long it took, as one sentence.
std::string WorkText(const ProbeFigures& figures);

} // namespace probe
