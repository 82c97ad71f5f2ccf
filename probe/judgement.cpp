#include "judgement.h"

#include "places.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace probe {

Judgement Judge(const std::vector<BlockRead>& reads, std::int64_t lowest, std::int64_t top) {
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
    // Wrong blocks with right ones above them: spread stamps refused where a wrapping drive
    // sent them into the dense part put its size within [place - top, place - lowest].
    std::int64_t from = 0;
    std::int64_t to = std::numeric_limits<std::int64_t>::max();
    bool placed = false;
    for (const BlockRead& read : reads)
        if (read.kind == Kind::Wrong && read.place >= top) {
            from = std::max(from, read.place - top + Places::kBlock);
            to = std::min(to, read.place - lowest);
            placed = true;
        }
    judged.kind = Judgement::Kind::Loses;
    judged.kept = placed && from <= to ? (from + to) / 2 / Places::kBlock * Places::kBlock
                                       : firstWrong->place;
    if (placed && from <= to)
        judged.kind = Judgement::Kind::Wraps;
    return judged;
}

} // namespace probe
