#pragma once

#include <QtGlobal>

namespace cycle_record {

// A phase's rate in units per second, in extended precision as the report lines compute it;
// seconds must be above 0.
inline double RateOf(qint64 bytes, double seconds, long double unit) {
    return static_cast<double>(static_cast<long double>(bytes) / unit / seconds);
}

} // namespace cycle_record
