#include "probe/judgement.h"
#include "probe/places.h"

#include <QtTest>

#include <cstdint>
#include <vector>

using probe::BlockRead;
using probe::Judgement;
using Reads = std::vector<BlockRead>;

Q_DECLARE_METATYPE(Reads)
Q_DECLARE_METATYPE(Judgement::Kind)

namespace {

constexpr qint64 kMiB = qint64(1) << 20;

BlockRead Right(qint64 place) {
    return {place, BlockRead::Kind::Right, 0};
}
BlockRead Named(qint64 place, qint64 named) {
    return {place, BlockRead::Kind::Named, named};
}
BlockRead Wrong(qint64 place) {
    return {place, BlockRead::Kind::Wrong, 0};
}

// A dense part from 1 to 17 MiB read back right, and spread stamps every 8 MiB above it, each
// as kind(place) says.
template <typename Kind> Reads Probed(Kind kind) {
    Reads reads;
    for (qint64 place = kMiB; place < 17 * kMiB; place += 4096)
        reads.push_back(Right(place));
    for (qint64 place = 17 * kMiB; place < 512 * kMiB; place += 8 * kMiB)
        reads.push_back(kind(place));
    return reads;
}

} // namespace

// What the blocks a probe read back say of the drive, and the file's places the probe picks
// them from. A wrong judgement here is a wrong verdict on a drive.
class ProbeJudgementTest : public QObject {
    Q_OBJECT

private slots:
    void judge_data() {
        QTest::addColumn<Reads>("reads");
        QTest::addColumn<Judgement::Kind>("kind");
        QTest::addColumn<qint64>("kept");
        QTest::addColumn<qint64>("lastRight");
        QTest::newRow("honest") << Probed(Right) << Judgement::Kind::Sound << qint64(0)
                                << qint64(0);
        // Stamps from 384 MiB on land on the dense part: the first two there come back holding
        // the dense part's stamps of where they landed.
        QTest::newRow("wraps at 384 MiB") << Probed([](qint64 place) {
            return place >= 384 * kMiB && place - 384 * kMiB < 17 * kMiB &&
                           place - 384 * kMiB >= kMiB
                       ? Named(place, place - 384 * kMiB)
                       : Right(place);
        }) << Judgement::Kind::Wraps << 384 * kMiB
                                          << qint64(0);
        // A drive showing more than twice what it keeps sends several stamps to one place:
        // the least distance is its size.
        QTest::newRow("wraps at 160 MiB, stamps from 2 and 3 times as far")
            << Probed([](qint64 place) {
                   const qint64 landed = place % (160 * kMiB);
                   return place >= 160 * kMiB && landed >= kMiB && landed < 17 * kMiB
                              ? Named(place, landed)
                              : Right(place);
               })
            << Judgement::Kind::Wraps << 160 * kMiB << qint64(0);
        QTest::newRow("loses every stamp from 449 MiB on") << Probed([](qint64 place) {
            return place >= 448 * kMiB ? Wrong(place) : Right(place);
        }) << Judgement::Kind::LosesFrom << 449 * kMiB << 441 * kMiB;
        QTest::newRow("loses everything")
            << Probed(Wrong) << Judgement::Kind::LosesFrom << 17 * kMiB << (17 * kMiB - 4096);
        QTest::newRow("one stamp in the middle lost, those above back")
            << Probed([](qint64 place) { return place == 25 * kMiB ? Wrong(place) : Right(place); })
            << Judgement::Kind::Loses << qint64(0) << qint64(0);
    }
    void judge() {
        QFETCH(Reads, reads);
        QFETCH(Judgement::Kind, kind);
        QFETCH(qint64, kept);
        QFETCH(qint64, lastRight);
        const Judgement judged = probe::Judge(reads);
        QCOMPARE(judged.kind, kind);
        if (kind == Judgement::Kind::Loses) {
            // Lost where its sizes do not meet: the lowest place lost is all it can say.
            QCOMPARE(judged.kept, 25 * kMiB);
            return;
        }
        QCOMPARE(judged.kept, kept);
        if (kind == Judgement::Kind::LosesFrom)
            QCOMPARE(judged.lastRight, lastRight);
    }

    // Extents in the file's order become whole 4 KiB blocks in the drive's order, also where
    // the file system's own blocks are smaller and lie off the drive's 4 KiB.
    void places() {
        const probe::Places places({{0, 300 * kMiB, 8 * kMiB},
                                    {8 * kMiB, 1024, 4 * kMiB},
                                    {12 * kMiB + 1024, 4 * kMiB + 1024 + 5000, 3 * kMiB}});
        // The last extent starts 1 KiB into a file block: its first whole block is 3 KiB on.
        QCOMPARE(int(places.Runs().size()), 3);
        QCOMPARE(places.Runs()[0].device, qint64(1024));
        QCOMPARE(places.Runs()[1].device, 4 * kMiB + 1024 + 5000 + 3072);
        QCOMPARE(places.Runs()[1].file, 12 * kMiB + 4096);
        QCOMPARE(places.Runs()[1].length, 3 * kMiB - 4096);
        QCOMPARE(places.Runs()[2].device, 300 * kMiB);
        QCOMPARE(places.Bytes(), 15 * kMiB - 4096);
        QCOMPARE(places.FileOffset(1024 + 4096 + 7), std::optional<std::int64_t>(8 * kMiB + 4096));
        QCOMPARE(places.FileOffset(200 * kMiB), std::optional<std::int64_t>());
        QCOMPARE(places.BlockFrom(200 * kMiB), std::optional<std::int64_t>(300 * kMiB));
        QCOMPARE(places.BlockFrom(308 * kMiB), std::optional<std::int64_t>());
        // The lowest 5 MiB: all of the first run, and of the second what is left.
        const std::vector<probe::Run> lowest = places.Lowest(5 * kMiB);
        QCOMPARE(int(lowest.size()), 2);
        QCOMPARE(lowest[1].length, kMiB);
        // From a place on, skipping blocks: the skipped one splits the run.
        const std::vector<probe::Run> from = places.From(
            300 * kMiB, 3 * 4096, [](std::int64_t at) { return at == 300 * kMiB + 4096; });
        QCOMPARE(int(from.size()), 2);
        QCOMPARE(from[0].length, qint64(4096));
        QCOMPARE(from[1].device, 300 * kMiB + 2 * 4096);
        QCOMPARE(from[1].length, qint64(2 * 4096));
        // One stamp a step, the first place of the file in each.
        const std::vector<std::int64_t> spread = probe::SpreadPlaces(places, 0, 2 * kMiB);
        QCOMPARE(spread.front(), qint64(1024));
        QCOMPARE(int(spread.size()), 3 + 1 + 4);
        QCOMPARE(probe::LongestStretch({{0, 0, kMiB}, {kMiB, 9 * kMiB, kMiB}, {3 * kMiB, 0, kMiB}}),
                 2 * kMiB);
    }
};

QTEST_APPLESS_MAIN(ProbeJudgementTest)
#include "probe_judgement_test.moc"
