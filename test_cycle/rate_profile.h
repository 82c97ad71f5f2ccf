#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_cycle {

// Where a phase stood at one moment: seconds since it began and bytes moved by then.
struct ProfilePoint {
    double seconds = 0;
    std::int64_t bytes = 0;
};

// How a phase's transfer went over its course, for drawing its rate against the position in
// the file. Memory stays flat however long the phase runs: once full, every other point is
// let go and from then on only every other point is kept, so the profile covers the whole
// phase at half the resolution. The last point added is always kept.
class RateProfile {
public:
    static constexpr std::size_t kMaxPoints = 1024;

    void Clear();
    // Points come in order: neither seconds nor bytes fall.
    void Add(double seconds, std::int64_t bytes);
    const std::vector<ProfilePoint>& Points() const { return points_; }

private:
    std::vector<ProfilePoint> points_;
    std::size_t stride_ = 1;    // points added per point kept
    std::size_t sinceKept_ = 0; // points added since the last one kept
    bool lastKept_ = true;      // the last point is one to keep, not a stand-in for one
};

} // namespace test_cycle
