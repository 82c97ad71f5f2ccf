#include "report_lines.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace test_cycle {
namespace {

constexpr long double kMillisecondsPerDay = 86400000.0L;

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
    return std::to_string(bytes) + " bytes written...";
}

std::string ReadProgressLine(std::int64_t bytes) {
    return std::to_string(bytes) + " bytes read...";
}

std::string ElapsedLine(double days) {
    const long double rounded =
        std::fabs(std::nearbyint(static_cast<long double>(days) * kMillisecondsPerDay));
    const auto ms = static_cast<std::int64_t>(rounded);
    return "Elapsed time " + ZeroPad(ms / 60000, 2) + ":" + ZeroPad(ms % 60000 / 1000, 2) + "." +
           ZeroPad(ms % 1000, 3);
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
        return " KB/sec";
    const long double rate = static_cast<long double>(bytes) * 0.0009765625L / seconds;
    return RateText(rate) + " KB/sec";
}

std::string NotAnsweringLine(int seconds) {
    return "The volume does not answer (" + std::to_string(seconds) + " s)...";
}

std::string CancelWaitingLine(int seconds) {
    return "Cancelled: waiting for the volume (" + std::to_string(seconds) + " s)...";
}

} // namespace test_cycle
