#pragma once

#include <QString>

namespace results {

// An axis from 0 to a round value past the largest figure, in steps of 1, 2 or 5 times a
// power of ten of its unit.
struct AxisScale {
    QString unit;   // "KB/sec", "MB/sec", "MiB" or "GiB"
    double divisor; // bytes (per second) in one unit
    double top;     // in units
    int ticks;      // lines from 0 to top, both included
    int decimals;   // what a tick's value needs
};

// Round values for at most maxUnits units, ticks about every fifth of the way.
AxisScale RoundScale(double maxUnits, QString unit, double divisor);

// The rate axis for rates up to bytesPerSecond: KB/sec, the report's unit, and MB/sec from
// 10,000 KB/sec on, where KB/sec figures get too long to read.
AxisScale RateScale(double bytesPerSecond);

// The file axis for positions up to bytes: MiB, and GiB from 1 GiB on.
AxisScale FileScale(double bytes);

} // namespace results
