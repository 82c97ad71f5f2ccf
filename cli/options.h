#pragma once

#include "platform/files/text.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// How long a run's end waits for another program to let go of the history's lock.
constexpr std::chrono::seconds kHistoryLockWait{60};

// What the command line asks for.
struct Options {
    int bufferKilobytes = 512;
    int cycles = 1;
    bool continuous = false;
    std::int64_t sizeLimit = 0; // bytes; 0: fill the volume
    bool json = false;
    bool history = false;    // also kept in the history that the window shows
    std::string metricsFile; // bytes, as given; empty: none
    std::string directory;   // bytes, as given; empty: the current directory
    bool probe = false;      // the counterfeit probe in place of cycles
    // Not set by the command line: tests wait less.
    std::chrono::milliseconds historyLockWait = kHistoryLockWait;
};

struct ParsedCommandLine {
    enum class Kind { Run, Help, Version, Bad };
    Kind kind = Kind::Bad;
    Options options;
    platform::Text problem; // for Bad: one line, without the usage text
};

// Parses the arguments after the program name. Arguments are bytes: a directory name that is
// not valid UTF-8 comes back exactly as it was given.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// A size in bytes: digits, optionally followed by K, M, G or T (powers of 1024, either case).
// Nothing for zero, a sign, anything else, or a value past 2^63 - 1.
std::optional<std::int64_t> ParseSize(const std::string& text);

// The synopsis and the option list, for --help, in the language of the translations installed.
std::string HelpText();
// The synopsis, for a refused command line.
std::string UsageText();

} // namespace cli
