#pragma once

#include "options.h"
#include "platform/files/system.h"

#include <cstdio>

namespace cli {

// Runs the cycles the options ask for on the volume of their directory, reporting to out
// (lines, or JSON objects) and a failure to err. Returns the exit status: 0 when every cycle
// ran, 1 when one failed. The cycles run on a thread of their own while this one waits for
// their updates and for the signals that end a program: a first interrupt ends the running phase
// and starts no further cycle; a second one, SIGTERM, SIGHUP or SIGQUIT ends the process at once by
// the signal, after what the cycle had reached and a line that names the phase, even while
// the volume does not answer. Call before any other thread is made. A cycle that fails
// reports what it reached, with its failure, before the run ends.
int RunCycles(const Options& options, std::FILE* out, std::FILE* err);
// The same through the given file routines.
int RunCycles(const Options& options, platform::System& system, std::FILE* out, std::FILE* err);

} // namespace cli
