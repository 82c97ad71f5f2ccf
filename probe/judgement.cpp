#include "judgement.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace probe {

Judgement Judge(const std::vector<BlockRead>& reads) {
    using Kind = BlockRead::Kind;
    Judgement judged;
    // A wrapping drive keeps a place and every place a multiple of its size further on in one
    // spot: the least distance seen is the size.
    std::int64_t distance = std::numeric_limits<std::int64_t>::max();
    for (const BlockRead& read : reads)
        if (read.kind == Kind::Named)
            distance = std::min(distance, std::abs(read.place - read.named));
    if (distance != std::numeric_limits<std::int64_t>::max()) {
        judged.kind = Judgement::Kind::Wraps;
        judged.kept = distance;
        return judged;
    }
    const auto wrong = [](const BlockRead& read) {
        return read.kind != Kind::Right;
    };
    const auto firstWrong = std::find_if(reads.begin(), reads.end(), wrong);
    if (firstWrong == reads.end())
        return judged;
    const auto lastRight = std::find_if_not(reads.rbegin(), reads.rend(), wrong);
    if (lastRight == reads.rend() || lastRight.base() <= firstWrong) {
        judged.kind = Judgement::Kind::LosesFrom;
        judged.kept = firstWrong->place;
        judged.lastRight = lastRight == reads.rend() ? 0 : lastRight->place;
        return judged;
    }
    // Wrong blocks with right ones above them: no end of what the drive keeps, but data it
    // did not keep, from the lowest place lost on.
    judged.kind = Judgement::Kind::Loses;
    judged.kept = firstWrong->place;
    return judged;
}

} // namespace probe
