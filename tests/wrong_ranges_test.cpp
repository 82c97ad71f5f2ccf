/*
 * Checks how WrongRanges merges the byte ranges it is given. One test feeds small lists through
 * Add and compares the whole result; the other adds far more ranges than the bound allows and
 * checks only what must hold however they were joined.
 */
#include "test_cycle/wrong_ranges.h"

#include <QtTest>

using test_cycle::FileRange;
using test_cycle::WrongRanges;

using Pairs = QList<QPair<qint64, qint64>>;

class WrongRangesTest : public QObject {
    Q_OBJECT

private slots:
    // Ranges that touch or overlap are one; a gap keeps them apart while they are few.
    void joined_data() {
        QTest::addColumn<Pairs>("added");
        QTest::addColumn<Pairs>("kept");
        // The end is exclusive: byte 10 lies in neither range, so they stay apart.
        QTest::newRow("apart") << Pairs{{0, 10}, {11, 20}} << Pairs{{0, 10}, {11, 20}};
        QTest::newRow("touching") << Pairs{{0, 10}, {10, 20}} << Pairs{{0, 20}};
        QTest::newRow("overlapping") << Pairs{{0, 10}, {5, 8}, {8, 30}} << Pairs{{0, 30}};
        // The end must stay at 100, not drop to the 20 of the later range.
        QTest::newRow("one inside the last") << Pairs{{0, 100}, {10, 20}} << Pairs{{0, 100}};
    }
    void joined() {
        QFETCH(Pairs, added);
        QFETCH(Pairs, kept);
        WrongRanges ranges;
        for (const auto& [start, end] : added)
            ranges.Add(start, end);
        Pairs found;
        for (const FileRange& range : ranges.Ranges())
            found.append({range.start, range.end});
        QCOMPARE(found, kept);
    }

    // Past the bound, ranges close together are joined: still every byte covered, in order.
    void boundedAndCovering() {
        WrongRanges ranges;
        const qint64 every = 10000;
        // Three times the bound, in one-byte ranges with 9999 bytes between them, so none touch
        // and only the bound can force joining.
        const int count = 3 * int(WrongRanges::kMaxRanges);
        for (int i = 0; i < count; ++i)
            ranges.Add(i * every, i * every + 1);
        const std::vector<FileRange>& kept = ranges.Ranges();
        QVERIFY(kept.size() <= WrongRanges::kMaxRanges);
        QCOMPARE(kept.front().start, qint64(0));
        QCOMPARE(kept.back().end, (count - 1) * every + 1);
        // Strictly greater, since ranges that touch should already be one.
        for (std::size_t i = 1; i < kept.size(); ++i)
            QVERIFY(kept[i].start > kept[i - 1].end);
    }
};

QTEST_APPLESS_MAIN(WrongRangesTest)
#include "wrong_ranges_test.moc"
