#pragma once

#include <QString>

namespace chart {

// An axis from 0 to a round value past the largest figure, in steps of 1, 2 or 5 times a
// power of ten of its unit.
struct AxisScale {
    QString unit;   // "MiB/s", "MiB" or "GiB"
    double divisor; // bytes (per second) in one unit
    double top;     // in units
    int ticks;      // lines from 0 to top, both included
    int decimals;   // what a tick's value needs
};

// Round values for at most maxUnits units, ticks about every fifth of the way.
AxisScale RoundScale(double maxUnits, QString unit, double divisor);

// The rate axis for rates up to bytesPerSecond, in MiB/s, the unit of the
// graph and the table alike.
AxisScale RateScale(double bytesPerSecond);

// A logarithmic rate axis, in MiB/s: from the power of ten at or below the slowest rate to the
// one at or above the fastest.
struct LogScale {
    double low;
    double high;
};
LogScale LogRateScale(double slowestBytesPerSecond, double fastestBytesPerSecond);

// Whether rates from slowest to fastest want the logarithmic axis: they span more than ten
// times, so that on a linear one from 0 the slow part would lie on the axis.
bool WantsLogScale(double slowestBytesPerSecond, double fastestBytesPerSecond);

// The file axis for positions up to bytes: MiB, and GiB from 1 GiB on.
AxisScale FileScale(double bytes);

} // namespace chart
