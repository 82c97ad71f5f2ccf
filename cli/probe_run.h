#pragma once

#include "options.h"
#include "platform/files/system.h"

#include <cstdio>

namespace cli {

// Runs the counterfeit probe on the volume of the options' directory, reporting its verdict
// and what it wrote to out (lines, or one JSON object), as metrics where asked, and a failure
// or refusal to err. Returns the exit status: 0 for no sign of a counterfeit, 1 for a
// counterfeit or a probe that could not run. The probe runs on a thread of its own while this
// one waits for the signals that end a program: any of them ends the probe, its file given
// back, and the program by that signal. Call before any other thread is made.
int RunProbe(const Options& options, std::FILE* out, std::FILE* err);
// The same through the given file routines.
int RunProbe(const Options& options, platform::System& system, std::FILE* out, std::FILE* err);

} // namespace cli
