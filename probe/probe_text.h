#pragma once

#include "platform/files/text.h"
#include "probe_figures.h"

namespace probe {

// The verdict as one sentence: "The drive keeps only about 384 MiB of the 512 MiB it shows: a
// counterfeit." or "No sign of a counterfeit: 27 stamps across all 458 MiB free came back as
// written."
platform::Text VerdictText(const ProbeFigures& figures);

// What the probe wrote and how long it took, as one sentence.
platform::Text WorkText(const ProbeFigures& figures);

} // namespace probe
