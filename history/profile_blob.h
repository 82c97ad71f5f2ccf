#pragma once

#include "test_cycle/rate_profile.h"
#include "test_cycle/wrong_ranges.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace history {

// A rate profile as the history keeps it: exact, and compressed. Each point is stored as its
// bytes' step from the point before and its seconds' bit pattern XORed with the one before,
// so that the runs of equal and of zero bytes that neighbouring points give shrink well.
QByteArray ProfileBlob(const std::vector<test_cycle::ProfilePoint>& points);

// The points of a blob; an empty blob is an empty profile; nothing for a damaged one.
std::optional<std::vector<test_cycle::ProfilePoint>> ProfileFromBlob(const QByteArray& blob);

// Where the data read back was wrong, as the history keeps it beside the profiles: a few
// ranges at most, as they are.
QByteArray RangesBlob(const std::vector<test_cycle::FileRange>& ranges);
test_cycle::WrongRanges RangesFromBlob(const QByteArray& blob);

} // namespace history
