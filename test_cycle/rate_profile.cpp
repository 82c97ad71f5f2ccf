#include "rate_profile.h"

namespace test_cycle {

void RateProfile::Clear() {
    points_.clear();
    stride_ = 1;
    sinceKept_ = 0;
    lastKept_ = true;
}

void RateProfile::Add(double seconds, std::int64_t bytes) {
    // A point between two kept ones stands in for the next kept one until that one comes, so
    // the profile always ends where the phase stands.
    if (lastKept_)
        points_.push_back({seconds, bytes});
    else
        points_.back() = {seconds, bytes};
    lastKept_ = ++sinceKept_ == stride_;
    if (lastKept_)
        sinceKept_ = 0;
    if (points_.size() < kMaxPoints || !lastKept_)
        return;
    // Keeps the second of each pair: the points are running totals, so a rate over the pair's
    // span is still there, and the last point stays last.
    std::size_t kept = 0;
    for (std::size_t i = 1; i < points_.size(); i += 2)
        points_[kept++] = points_[i];
    points_.resize(kept);
    stride_ *= 2;
}

} // namespace test_cycle
