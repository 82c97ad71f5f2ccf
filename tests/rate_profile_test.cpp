#include "test_cycle/rate_profile.h"

#include <QtTest>

using test_cycle::RateProfile;

class RateProfileTest : public QObject {
    Q_OBJECT

private slots:
    // However many points come, at most the limit are kept, the last one added is the last
    // kept, and the kept ones are spread evenly over the whole phase: none is more than twice
    // as far from the one before as any other (the newest may be closer).
    void coversThePhaseWithinItsLimit_data() {
        QTest::addColumn<int>("added");
        QTest::newRow("one") << 1;
        QTest::newRow("one short of full") << 1023;
        QTest::newRow("full") << 1024;
        QTest::newRow("one past full") << 1025;
        QTest::newRow("two merges and a stand-in") << 3001;
        QTest::newRow("a long fill") << 1000000;
    }
    void coversThePhaseWithinItsLimit() {
        QFETCH(int, added);
        RateProfile profile;
        for (int i = 1; i <= added; ++i)
            profile.Add(i * 0.5, std::int64_t(i) * 4096);
        const auto& points = profile.Points();
        QVERIFY(!points.empty());
        QVERIFY(points.size() <= RateProfile::kMaxPoints);
        QCOMPARE(points.back().bytes, std::int64_t(added) * 4096);
        QCOMPARE(points.back().seconds, added * 0.5);
        std::int64_t widest = points.front().bytes;
        std::int64_t narrowest = widest;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const std::int64_t step = points[i].bytes - points[i - 1].bytes;
            QVERIFY(step > 0);
            QVERIFY(points[i].seconds > points[i - 1].seconds);
            widest = std::max(widest, step);
            if (i + 1 < points.size())
                narrowest = std::min(narrowest, step);
        }
        QVERIFY2(widest <= 2 * narrowest,
                 qPrintable(QString("steps %1 to %2 bytes").arg(narrowest).arg(widest)));
        if (added >= int(RateProfile::kMaxPoints))
            QVERIFY(points.size() >= RateProfile::kMaxPoints / 2);
    }

    void clearStartsAfresh() {
        RateProfile profile;
        for (int i = 1; i <= 5000; ++i)
            profile.Add(i, i);
        profile.Clear();
        for (int i = 1; i <= 10; ++i)
            profile.Add(i, i);
        QCOMPARE(profile.Points().size(), std::size_t(10));
    }
};

QTEST_GUILESS_MAIN(RateProfileTest)
#include "rate_profile_test.moc"
