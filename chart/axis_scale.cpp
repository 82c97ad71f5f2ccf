/*
 * Turns the largest figures of a graph into axes that end on round values. RoundScale does the
 * work for the linear axes, and RateScale and FileScale only pick the unit and divide by it.
 * LogRateScale widens its rates to whole powers of ten, while WantsLogScale decides separately
 * whether they call for such an axis.
 */
#include "axis_scale.h"

#include <algorithm>
#include <cmath>

namespace chart {

AxisScale RoundScale(double maxUnits, QString unit, double divisor) {
    // Written as a negation so that NaN lands here too, with zero, negative and infinite figures:
    // the axis then runs from 0 to 1 in quarters.
    if (!(maxUnits > 0) || !std::isfinite(maxUnits))
        return {std::move(unit), divisor, 1, 5, 2};
    const double rough = maxUnits / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double scaled = rough / power;
    // For 0.7 units, rough is 0.14, scaled 1.4 and step 0.2, so four steps reach 0.8 with five
    // ticks and one decimal.
    const double step = (scaled <= 1 ? 1 : scaled <= 2 ? 2 : scaled <= 5 ? 5 : 10) * power;
    // A figure a rounding error past a tick still ends on that tick.
    const double steps = std::max(1.0, std::ceil(maxUnits / step - 1e-9));
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    return {std::move(unit), divisor, steps * step, static_cast<int>(steps) + 1, decimals};
}

constexpr double kMebibyte = 1024.0 * 1024;

AxisScale RateScale(double bytesPerSecond) {
    return RoundScale(bytesPerSecond / kMebibyte, "MiB/s", kMebibyte);
}

LogScale LogRateScale(double slowestBytesPerSecond, double fastestBytesPerSecond) {
    const double slowest = slowestBytesPerSecond / kMebibyte;
    const double fastest = fastestBytesPerSecond / kMebibyte;
    if (!(slowest > 0) || !(fastest >= slowest) || !std::isfinite(fastest))
        return {0.1, 1000};
    // A rate a rounding error past a power of ten still has it as its bound.
    const double low = std::pow(10.0, std::floor(std::log10(slowest) + 1e-9));
    const double high = std::pow(10.0, std::ceil(std::log10(fastest) - 1e-9));
    // When both rates are 100, low and high are both 100; the axis still gets one decade, up to
    // 1000.
    return {low, std::max(high, low * 10)};
}

bool WantsLogScale(double slowestBytesPerSecond, double fastestBytesPerSecond) {
    return slowestBytesPerSecond > 0 && fastestBytesPerSecond > 10 * slowestBytesPerSecond;
}

AxisScale FileScale(double bytes) {
    constexpr double kGiB = 1024.0 * 1024 * 1024;
    if (bytes >= kGiB)
        return RoundScale(bytes / kGiB, "GiB", kGiB);
    return RoundScale(bytes / (1024.0 * 1024), "MiB", 1024.0 * 1024);
}

} // namespace chart
