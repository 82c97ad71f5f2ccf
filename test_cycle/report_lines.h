#pragma once

#include "platform/files/text.h"

#include <cstdint>
#include <string>

namespace test_cycle {

inline const platform::Pattern kStartPattern = TDS_TEXT("test_cycle", "Starting test...");
inline const std::string kStartLine = kStartPattern.source;
inline const std::string kSpacerLine = " ";

// The decimal text of a non-negative number, with "0"s in front up to width characters.
std::string ZeroPad(std::int64_t number, int width);

std::string WriteProgressLine(std::int64_t bytes);
std::string ReadProgressLine(std::int64_t bytes);

// "Elapsed time mm:ss.zzz" for an elapsed time in days. Minutes count on past the hour.
std::string ElapsedLine(double days);

// A rate in KB/sec with one decimal, right-aligned in at least five characters.
std::string RateText(long double kilobytesPerSecond);

// The rate of bytes moved over an elapsed time in days, then " KB/sec"; the rate is left out
// when no time has passed.
std::string RateLine(std::int64_t bytes, double days);

// What the list shows in place of its last line while a file routine has not returned for
// seconds; once the test is cancelled, that it ends when the volume answers.
std::string NotAnsweringLine(int seconds);
std::string CancelWaitingLine(int seconds);

// A line of the cycle's list as the user reads it. The lines travel, and are kept and compared,
// as the English the builders above make; a front end shows this instead: one of those lines as
// its pattern and its figure, so that it is shown in the user's language; any other line
// (the spacer, a line of no builder's) shown as it is.
platform::Text ReportLineText(const std::string& line);

} // namespace test_cycle
