#include "report_lines.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace test_cycle {
namespace {

constexpr long double kMillisecondsPerDay = 86400000.0L;

bool IsDigits(const std::string& text, std::size_t from, std::size_t count) {
    if (count == 0 || from + count > text.size())
        return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

bool IsCount(const std::string& part) {
    return IsDigits(part, 0, part.size());
}

// mm:ss.zzz, the minutes two digits or more.
bool IsElapsed(const std::string& part) {
    const std::size_t colon = part.find(':');
    return colon != std::string::npos && colon >= 2 && IsDigits(part, 0, colon) &&
           part.size() == colon + 7 && IsDigits(part, colon + 1, 2) && part[colon + 3] == '.' &&
           IsDigits(part, colon + 4, 3);
}

// RateText's: blanks in front, a sign, digits, one decimal; empty where no time had passed.
bool IsRate(const std::string& part) {
    if (part.empty())
        return true;
    if (part.size() < 3)
        return false;
    std::size_t at = part.find_first_not_of(' ');
    if (at != std::string::npos && part[at] == '-')
        ++at;
    const std::size_t point = part.size() - 2;
    return at != std::string::npos && at < point && IsDigits(part, at, point - at) &&
           part[point] == '.' && IsDigits(part, point + 1, 1);
}

// A line a builder makes: its pattern, with %1 where its one figure goes, if any, and what
// that figure looks like.
struct LineShape {
    platform::Pattern pattern;
    bool (*part)(const std::string&);
};

const LineShape kWritten{TDS_TEXT("test_cycle", "%1 bytes written..."), IsCount};
const LineShape kRead{TDS_TEXT("test_cycle", "%1 bytes read..."), IsCount};
const LineShape kElapsed{TDS_TEXT("test_cycle", "Elapsed time %1"), IsElapsed};
const LineShape kRate{TDS_TEXT("test_cycle", "%1 KB/sec"), IsRate};
const LineShape kNotAnswering{TDS_TEXT("test_cycle", "The volume does not answer (%1 s)..."),
                              IsCount};
const LineShape kCancelWaiting{
    TDS_TEXT("test_cycle", "Cancelled: waiting for the volume (%1 s)..."), IsCount};

std::string Line(const LineShape& shape, const std::string& part) {
    return platform::Text(shape.pattern, {part}).English();
}

// The figure of line where it has shape.
bool Matches(const LineShape& shape, const std::string& line, std::string& part) {
    const std::string pattern = shape.pattern.source;
    const std::size_t place = pattern.find("%1");
    const std::size_t after = place + 2;
    const std::size_t suffix = pattern.size() - after;
    if (line.size() < place + suffix || line.compare(0, place, pattern, 0, place) != 0 ||
        line.compare(line.size() - suffix, suffix, pattern, after, suffix) != 0)
        return false;
    part = line.substr(place, line.size() - place - suffix);
    return shape.part(part);
}

// Significant decimal digits of a positive value, rounded to nearest (ties to even) from its
// binary value: 18 of them, or 19 when they begin with 10 to 15, the precision to which
// extended values are shown. Rounding to one decimal is then done on these digits, so that a
// value held a hair below a half (12.35 is 12.34999... in binary) still rounds up.
struct DecimalDigits {
    std::string digits;
    int exponent = 0; // of the first digit
};

DecimalDigits ToDecimalDigits(long double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.18Le", value);
    const bool nineteen = text[0] == '1' && text[2] >= '0' && text[2] <= '5';
    if (!nineteen)
        std::snprintf(text, sizeof text, "%.17Le", value);
    DecimalDigits result;
    const char* p = text;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            result.digits += *p;
    result.exponent = std::atoi(p + 1);
    return result;
}

// Adds one to a string of decimal digits.
void Increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// The tenths of a positive value, rounded half away from zero, as a string of digits.
std::string RoundToTenths(long double value) {
    const DecimalDigits decimal = ToDecimalDigits(value);
    const int kept = decimal.exponent + 2; // digits up to and including the first decimal
    const auto size = static_cast<int>(decimal.digits.size());
    std::string tenths;
    bool roundUp = false;
    if (kept >= size) {
        tenths = decimal.digits + std::string(kept - size, '0');
    } else if (kept >= 0) {
        tenths = decimal.digits.substr(0, kept);
        roundUp = decimal.digits[kept] >= '5';
    }
    if (tenths.empty())
        tenths = "0";
    if (roundUp)
        Increment(tenths);
    return tenths;
}

} // namespace

std::string ZeroPad(std::int64_t number, int width) {
    std::string text = std::to_string(number);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

std::string WriteProgressLine(std::int64_t bytes) {
    return Line(kWritten, std::to_string(bytes));
}

std::string ReadProgressLine(std::int64_t bytes) {
    return Line(kRead, std::to_string(bytes));
}

std::string ElapsedLine(double days) {
    const long double rounded =
        std::fabs(std::nearbyint(static_cast<long double>(days) * kMillisecondsPerDay));
    const auto ms = static_cast<std::int64_t>(rounded);
    return Line(kElapsed, ZeroPad(ms / 60000, 2) + ":" + ZeroPad(ms % 60000 / 1000, 2) + "." +
                              ZeroPad(ms % 1000, 3));
}

std::string RateText(long double kilobytesPerSecond) {
    std::string text;
    if (kilobytesPerSecond != 0) {
        text = RoundToTenths(std::fabs(kilobytesPerSecond));
        if (text.size() < 2)
            text.insert(0, 1, '0');
        text.insert(text.size() - 1, 1, '.');
        if (kilobytesPerSecond < 0)
            text.insert(0, 1, '-');
    } else {
        text = "0.0";
    }
    if (text.size() < 5)
        text.insert(0, 5 - text.size(), ' ');
    return text;
}

std::string RateLine(std::int64_t bytes, double days) {
    const long double seconds = static_cast<long double>(days) * 24 * 60 * 60;
    if (seconds == 0)
        return Line(kRate, "");
    const long double rate = static_cast<long double>(bytes) * 0.0009765625L / seconds;
    return Line(kRate, RateText(rate));
}

std::string NotAnsweringLine(int seconds) {
    return Line(kNotAnswering, std::to_string(seconds));
}

std::string CancelWaitingLine(int seconds) {
    return Line(kCancelWaiting, std::to_string(seconds));
}

platform::Text ReportLineText(const std::string& line) {
    if (line == kStartLine)
        return kStartPattern;
    std::string part;
    for (const LineShape* shape :
         {&kWritten, &kRead, &kElapsed, &kRate, &kNotAnswering, &kCancelWaiting})
        if (Matches(*shape, line, part))
            return {shape->pattern, {part}};
    return line;
}

} // namespace test_cycle
