/*
 * Fits chart axes to the largest figure: RateScale and FileScale choose the unit and convert the
 * bytes to it, and RoundScale works out the ticks.
 */
#include "axis_scale.h"

#include <algorithm>
#include <cmath>

namespace results {

AxisScale RoundScale(double maxUnits, QString unit, double divisor) {
    // The negated test also catches NaN; such figures get an axis from 0 to 1 with ticks every
    // 0.25.
    if (!(maxUnits > 0) || !std::isfinite(maxUnits))
        return {std::move(unit), divisor, 1, 5, 2};
    const double rough = maxUnits / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double scaled = rough / power;
    // For 0.7 units, rough is 0.14, power 0.1 and scaled 1.4, so the step is 0.2: four steps, top
    // 0.8, five ticks, one decimal.
    const double step = (scaled <= 1 ? 1 : scaled <= 2 ? 2 : scaled <= 5 ? 5 : 10) * power;
    // A figure a rounding error past a tick still ends on that tick.
    const double steps = std::max(1.0, std::ceil(maxUnits / step - 1e-9));
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    return {std::move(unit), divisor, steps * step, static_cast<int>(steps) + 1, decimals};
}

AxisScale RateScale(double bytesPerSecond) {
    if (bytesPerSecond >= 10000.0 * 1024)
        return RoundScale(bytesPerSecond / (1024.0 * 1024), "MB/sec", 1024.0 * 1024);
    return RoundScale(bytesPerSecond / 1024, "KB/sec", 1024);
}

AxisScale FileScale(double bytes) {
    constexpr double kGiB = 1024.0 * 1024 * 1024;
    if (bytes >= kGiB)
        return RoundScale(bytes / kGiB, "GiB", kGiB);
    return RoundScale(bytes / (1024.0 * 1024), "MiB", 1024.0 * 1024);
}

} // namespace results
