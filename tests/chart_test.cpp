/*
 * Checks the arithmetic behind the speed graph with plain numbers, without opening a window. A
 * profile is a running total, seconds and bytes since the phase began; the tests turn it into
 * segments with a rate each, then into averages, a span of rates and axis scales. The layout test
 * puts these together: it lays out whole runs and checks the points against the segments and axes
 * the layout itself reports, and the axes against figures worked out by hand. The tests share no
 * state, and each takes its cases from the function of the same name ending in _data.
 */
#include "chart/axis_scale.h"
#include "chart/chart_layout.h"
#include "chart/rate_series.h"

#include <QtTest>

#include <cmath>
#include <optional>

using test_cycle::ProfilePoint;
using Profile = std::vector<ProfilePoint>;

// QTest keeps column values in a QVariant, which needs these types declared as metatypes, and the
// macro has to stand at global scope, outside the namespaces. The layout test's local alias Runs
// names the second type, so its column can be fetched under the full name.
Q_DECLARE_METATYPE(Profile)
Q_DECLARE_METATYPE(std::vector<chart::DrawnRun>)

namespace {

// The tolerance is relative above 1 and a fixed 1e-9 below it, so an expected 0 can be matched:
// for 1000 it is 1e-6. It is taken from wanted, so the order of the arguments matters. Values near
// or below 1e-9 can't be told apart here.
bool Near(double got, double wanted) {
    return std::abs(got - wanted) <= 1e-9 * std::max(1.0, std::abs(wanted));
}

bool Near(const QList<QPointF>& got, const QList<QPointF>& wanted) {
    // The sizes have to agree before the loop, which indexes both lists by the positions of the
    // first.
    if (got.size() != wanted.size())
        return false;
    for (qsizetype at = 0; at < got.size(); ++at)
        if (!Near(got[at].x(), wanted[at].x()) || !Near(got[at].y(), wanted[at].y()))
            return false;
    return true;
}

// The stretches a band series marks, each as its start and end; nothing when a band is not
// a rectangle from low up to high.
std::optional<QList<QPointF>> Marked(const QList<QPointF>& bands, double low, double high) {
    // Four points make one band. An empty list passes and gives an empty result, which differs
    // from nullopt: no bands, as against malformed ones.
    if (bands.size() % 4 != 0)
        return std::nullopt;
    QList<QPointF> marked;
    for (qsizetype at = 0; at < bands.size(); at += 4) {
        const QPointF& a = bands[at];
        const QPointF& b = bands[at + 1];
        const QPointF& c = bands[at + 2];
        const QPointF& d = bands[at + 3];
        // The corners are expected in the order low left, high left, high right, low right. The
        // sides must be exactly upright, while the heights are compared with a tolerance; a band
        // without width is refused.
        if (a.x() != b.x() || c.x() != d.x() || !(c.x() > a.x()) || !Near(a.y(), low) ||
            !Near(d.y(), low) || !Near(b.y(), high) || !Near(c.y(), high))
            return std::nullopt;
        // The point serves as a pair here: x holds the start of the stretch and y its end, both in
        // units of the file axis. The expected bands in the layout rows are written the same way.
        marked.append({a.x(), c.x()});
    }
    return marked;
}

// Used for the messages of failed checks, so that they show the points as drawn.
QString Text(const QList<QPointF>& points) {
    QStringList texts;
    for (const QPointF& point : points)
        texts << QString("(%1, %2)").arg(point.x()).arg(point.y());
    return texts.join(' ');
}

} // namespace

// The rates and scales the graph draws, and where it draws them.
class ChartTest : public QObject {
    Q_OBJECT

private slots:
    // Each segment's rate is the bytes it moved over the time they took; however the points
    // fall, no segment has no time (no division by zero), no bytes are lost, and the time of
    // the whole phase is kept.
    void rateSegments_data() {
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<QVector<double>>("rates"); // bytes per second, one per segment
        QTest::newRow("none") << Profile{} << QVector<double>{};
        QTest::newRow("a single transfer") << Profile{{0.5, 4096}} << QVector<double>{8192};
        // The second point adds time but no bytes, so it makes no segment of its own: the 4096
        // bytes are spread over the full second, 4096 a second and not 8192.
        QTest::newRow("a single transfer, its flush after it")
            << Profile{{0.5, 4096}, {1.0, 4096}} << QVector<double>{4096};
        QTest::newRow("steady") << Profile{{1, 100}, {2, 200}, {3, 300}}
                                << QVector<double>{100, 100, 100};
        QTest::newRow("slowing") << Profile{{1, 400}, {2, 500}} << QVector<double>{400, 100};
        // The second point's 100 bytes come in no time, so they join the next 100, which took one
        // second: 200 bytes a second. The first segment keeps its 100.
        QTest::newRow("a point that took no time: its bytes go to the next")
            << Profile{{1, 100}, {1, 200}, {2, 300}} << QVector<double>{100, 200};
        // There is no later segment to take the last 100 bytes, so the one before grows to 200
        // bytes in its one second.
        QTest::newRow("the last point took no time: its bytes go to the one before")
            << Profile{{1, 100}, {1, 200}} << QVector<double>{200};
        QTest::newRow("the first point took no time")
            << Profile{{0, 100}, {1, 100}} << QVector<double>{100};
        // Without any time there is nothing to divide by, so no segment is made even though bytes
        // were moved; the row after it has time but no bytes and gives none either.
        QTest::newRow("no time at all") << Profile{{0, 4096}, {0, 4096}} << QVector<double>{};
        QTest::newRow("nothing moved") << Profile{{0.5, 0}, {1, 0}} << QVector<double>{};
        // The idle first second counts towards the first segment that has bytes: 100 bytes over 2
        // seconds is 50.
        QTest::newRow("time before the first byte")
            << Profile{{1, 0}, {2, 100}} << QVector<double>{50};
    }
    void rateSegments() {
        QFETCH(Profile, profile);
        QFETCH(QVector<double>, rates);
        const auto segments = chart::RateSegments(profile);
        QVector<double> got;
        // Where the next segment has to start. Comparing it with each start proves that the
        // segments follow one another from byte 0 without gap or overlap.
        std::int64_t at = 0;
        double seconds = 0;
        for (const auto& segment : segments) {
            QVERIFY(segment.seconds > 0);
            QCOMPARE(segment.start, at);
            QVERIFY(segment.end > segment.start);
            QVERIFY(std::isfinite(segment.BytesPerSecond()));
            at = segment.end;
            seconds += segment.seconds;
            got << segment.BytesPerSecond();
        }
        QCOMPARE(got, rates);
        // A profile can have points and still give no segments, and then its totals are not
        // expected back. The check also keeps back() from being called on an empty profile.
        if (!segments.empty()) {
            QCOMPARE(at, profile.back().bytes);
            QCOMPARE(seconds, profile.back().seconds);
        }
    }

    void averages_data() {
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<double>("average"); // -1: none
        QTest::newRow("none") << Profile{} << -1.0;
        QTest::newRow("no time") << Profile{{0, 4096}} << -1.0;
        // 1000 bytes over 4 seconds is 250. The mean of the two segments' rates, 300 and about
        // 233, would be a different figure.
        QTest::newRow("the last point's") << Profile{{1, 300}, {4, 1000}} << 250.0;
    }
    void averages() {
        QFETCH(Profile, profile);
        QFETCH(double, average);
        const auto got = chart::AverageBytesPerSecond(profile);
        // A missing average becomes -1, the value the rows use for it, which no real average can
        // equal.
        QCOMPARE(got.value_or(-1), average);
    }

    void scales_data() {
        QTest::addColumn<QString>("axis");
        // Bytes per second for the rate axis, plain bytes for the file axis. The expected top is
        // in the unit shown, and ticks counts both ends of the axis.
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("top");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("decimals");
        constexpr double KiB = 1024, MiB = KiB * KiB, GiB = MiB * KiB;
        QTest::newRow("rate: nothing") << "rate" << 0.0 << "MiB/s" << 1.0 << 5 << 2;
        QTest::newRow("rate: 2.5 MiB/s") << "rate" << 2.5 * MiB << "MiB/s" << 2.5 << 6 << 1;
        // Five ticks from 0 to 400 are four steps of 100, the round top just above 370. Above 1024
        // MiB/s the rate rows still expect MiB/s, whereas the file axis changes to GiB at 1 GiB.
        QTest::newRow("rate: 370 MiB/s") << "rate" << 370 * MiB << "MiB/s" << 400.0 << 5 << 0;
        QTest::newRow("rate: 1.7 GiB/s") << "rate" << 1740 * MiB << "MiB/s" << 2000.0 << 5 << 0;
        QTest::newRow("rate: 0.3 KiB/s") << "rate" << 0.3 * KiB << "MiB/s" << 0.0003 << 4 << 4;
        // One byte in 3600 seconds is about 2.6e-10 MiB/s, so the top is 3e-10 in three steps of
        // 1e-10, which takes ten decimals to show.
        QTest::newRow("rate: a byte an hour")
            << "rate" << 1.0 / 3600 << "MiB/s" << 3e-10 << 4 << 10;
        QTest::newRow("rate: memory, 5.7 GiB/s")
            << "rate" << 5880 * MiB << "MiB/s" << 6000.0 << 4 << 0;
        QTest::newRow("file: 64 KiB") << "file" << 64 * KiB << "MiB" << 0.08 << 5 << 2;
        QTest::newRow("file: 4 MiB, a round figure") << "file" << 4 * MiB << "MiB" << 4.0 << 5 << 0;
        QTest::newRow("file: 700 MiB") << "file" << 700 * MiB << "MiB" << 800.0 << 5 << 0;
        QTest::newRow("file: exactly 1 GiB") << "file" << GiB << "GiB" << 1.0 << 6 << 1;
        QTest::newRow("file: 1.5 GiB") << "file" << 1.5 * GiB << "GiB" << 1.5 << 4 << 1;
        QTest::newRow("file: 931 GiB") << "file" << 931 * GiB << "GiB" << 1000.0 << 6 << 0;
    }
    void scales() {
        QFETCH(QString, axis);
        QFETCH(double, bytes);
        QFETCH(QString, unit);
        QFETCH(double, top);
        QFETCH(int, ticks);
        QFETCH(int, decimals);
        const chart::AxisScale scale =
            axis == "rate" ? chart::RateScale(bytes) : chart::FileScale(bytes);
        QCOMPARE(scale.unit, unit);
        // qFuzzyCompare is purely relative, which the smallest tops need: Near would take 3e-10
        // and 0 for equal.
        QVERIFY(qFuzzyCompare(scale.top, top));
        QCOMPARE(scale.ticks, ticks);
        QCOMPARE(scale.decimals, decimals);
        // The top, turned back into bytes, must reach the largest value drawn. The slight slack
        // allows for rounding where the two are equal, as with exactly 1 GiB.
        QVERIFY(scale.top * scale.divisor >= bytes * (1 - 1e-12));
        // Every tick a round value at the decimals shown.
        const double step = scale.top / (scale.ticks - 1);
        // A step is round when shifting it by the decimals shown leaves a whole number: a top of
        // 2.5 with 6 ticks has steps of 0.5, and with one decimal that gives 5.
        const double shown = std::pow(10.0, scale.decimals);
        QVERIFY(std::abs(step * shown - std::round(step * shown)) < 1e-6);
    }

    // The rate axis turns logarithmic where the rates drawn span more than ten times, from a
    // power of ten below the slowest to one above the fastest: a drive that falls from
    // 370 MiB/s to 5 MiB/s shows its slow part, not a line on the axis.
    void logScale_data() {
        QTest::addColumn<double>("slowest"); // MiB/s
        QTest::addColumn<double>("fastest");
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("a drive whose cache runs out") << 5.0 << 370.0 << true << 1.0 << 1000.0;
        // 300 is exactly ten times 30, and the scale has to be more than ten times to change. The
        // bounds are given even so, because the test asks for the logarithmic scale whether or not
        // it is wanted.
        QTest::newRow("ten times: linear still") << 30.0 << 300.0 << false << 10.0 << 1000.0;
        QTest::newRow("a steady drive") << 100.0 << 120.0 << false << 100.0 << 1000.0;
        // Rates that are powers of ten themselves are the bounds; the scale is not pushed out by a
        // further power.
        QTest::newRow("on powers of ten") << 1.0 << 100.0 << true << 1.0 << 100.0;
        QTest::newRow("slow") << 0.02 << 2.5 << true << 0.01 << 10.0;
        // A logarithmic axis cannot start at 0, so the scale must have usable bounds even when no
        // rate is known.
        QTest::newRow("nothing moved") << 0.0 << 0.0 << false << 0.1 << 1000.0;
        QTest::newRow("memory") << 2200.0 << 5800.0 << false << 1000.0 << 10000.0;
        QTest::newRow("a byte an hour to a byte a second")
            << 1 / 3600.0 / (1 << 20) << 1.0 / (1 << 20) << true << 1e-10 << 1e-6;
    }
    void logScale() {
        QFETCH(double, slowest);
        QFETCH(double, fastest);
        QFETCH(bool, wanted);
        QFETCH(double, low);
        QFETCH(double, high);
        constexpr double MB = 1024.0 * 1024;
        QCOMPARE(chart::WantsLogScale(slowest * MB, fastest * MB), wanted);
        const chart::LogScale scale = chart::LogRateScale(slowest * MB, fastest * MB);
        QVERIFY(qFuzzyCompare(scale.low, low));
        QVERIFY(qFuzzyCompare(scale.high, high));
    }

    // The span of rates that decides the axis: the rates most of the bytes moved at, a short
    // stretch at either end left out.
    void rateSpan_data() {
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<double>("slowest"); // bytes per second
        QTest::addColumn<double>("fastest");
        // 100 bytes a second for 96 bytes, a first transfer of 1 byte 10 times slower.
        Profile blip{{0.1, 1}};
        // Each of these points adds 1 byte in 0.01 seconds. The slow first byte is 1 of 97, about
        // 1% of the bytes and below the share of 0.05 that the test passes to SpanOf.
        for (int point = 1; point <= 96; ++point)
            blip.push_back({0.1 + point * 0.01, 1 + point});
        QTest::newRow("a slow first transfer does not count") << blip << 100.0 << 100.0;
        // Three segments of 1000 bytes each: two take a second, the last takes 100 and so runs at
        // 10 bytes a second. A third of the bytes is far above the share left out.
        QTest::newRow("a slow tail of a third counts")
            << Profile{{1, 1000}, {2, 2000}, {102, 3000}} << 10.0 << 1000.0;
        QTest::newRow("nothing moved") << Profile{} << 0.0 << 0.0;
    }
    void rateSpan() {
        QFETCH(Profile, profile);
        QFETCH(double, slowest);
        QFETCH(double, fastest);
        const auto segments = chart::RateSegments(profile);
        const chart::RateSpan span = chart::SpanOf({&segments}, 0.05);
        // Adding 1 to both sides makes room for an expected 0, against which a purely relative
        // comparison would leave no tolerance.
        QVERIFY2(qFuzzyCompare(1 + span.slowest, 1 + slowest),
                 qPrintable(QString::number(span.slowest)));
        QVERIFY2(qFuzzyCompare(1 + span.fastest, 1 + fastest),
                 qPrintable(QString::number(span.fastest)));
    }

    // What the graph draws, before it is drawn: its axes' units and bounds, a step for each
    // stretch at its rate, the averages of one run alone, and bands over the stretches marked,
    // a few pixels wide at least; everything inside the axes.
    void layout_data() {
        using chart::DrawnRun;
        using Runs = std::vector<DrawnRun>;
        QTest::addColumn<Runs>("runs");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<bool>("logarithmic");
        QTest::addColumn<QString>("fileUnit");
        QTest::addColumn<double>("fileTop");
        QTest::addColumn<double>("rateLow"); // MiB/s, the rate axis's bounds
        QTest::addColumn<double>("rateHigh");
        QTest::addColumn<double>("writeAverage"); // of the first run, MiB/s; -1: none drawn
        QTest::addColumn<double>("readAverage");
        QTest::addColumn<QList<QPointF>>("wrong"); // each band's start and end, file units
        QTest::addColumn<QList<QPointF>>("unreadable");
        constexpr std::int64_t MiB = 1 << 20;
        const QList<QPointF> none;
        // One run without any points still counts as drawn, and both axes fall back to a top of 1.
        QTest::newRow("nothing yet")
            << Runs(1) << 1 << false << "MiB" << 1.0 << 0.0 << 1.0 << -1.0 << -1.0 << none << none;
        QTest::newRow("one run")
            << Runs{{"", {{1, 4 * MiB}, {2, 8 * MiB}}, {{0.5, 8 * MiB}}, {}, {}}} << 1 << false
            << "MiB" << 8.0 << 0.0 << 20.0 << 4.0 << 16.0 << none << none;
        // The first 100 MiB move at 370 MiB/s and the next 100 at 5, a span of 74 times, hence the
        // logarithmic axis from 1 to 1000. The average is 200 MiB over about 20.27 seconds, just
        // under 10 MiB/s.
        QTest::newRow("a drive whose cache runs out, a stretch it could not read")
            << Runs{{"",
                     {{100 / 370.0, 100 * MiB}, {100 / 370.0 + 20, 200 * MiB}},
                     {},
                     {},
                     {{150 * MiB, 160 * MiB}}}}
            << 1 << true << "MiB" << 200.0 << 1.0 << 1000.0 << 200 / (100 / 370.0 + 20) << -1.0
            << none << QList<QPointF>{{150, 160}};
        // The first MiB runs at 1 MiB/s and the other 100 at 1000, but it is only about 1% of the
        // bytes, so the axis stays linear.
        QTest::newRow("a first transfer too short to make it logarithmic")
            << Runs{{"", {{1, MiB}, {1.1, 101 * MiB}}, {}, {}, {}}} << 1 << false << "MiB" << 150.0
            << 0.0 << 1000.0 << 101 / 1.1 << -1.0 << none << none;
        QTest::newRow("three compared: no averages")
            << Runs{{"a", {{1, 4 * MiB}}, {}, {}, {}},
                    {"b", {{1, 8 * MiB}}, {}, {}, {}},
                    {"c", {{2, 8 * MiB}}, {}, {}, {}}}
            << 3 << false << "MiB" << 8.0 << 0.0 << 8.0 << -1.0 << -1.0 << none << none;
        Runs ten;
        for (int run = 1; run <= 10; ++run)
            ten.push_back({QString("run %1").arg(run), {{1, MiB}}, {}, {}, {}});
        // The mark is on the tenth run, past the eight that are drawn, so a band in the result
        // would come from a run left out.
        ten.back().wrong = {{0, MiB}};
        QTest::newRow("more runs than are drawn: nothing of those left out")
            << ten << 8 << false << "MiB" << 1.0 << 0.0 << 1.0 << -1.0 << -1.0 << none << none;
        // The single byte at 4096 is widened to 8/300 MiB, a 300th of the 8 MiB axis, and keeps
        // its start. The stretch from 4 to 6 MiB is wide enough to stay as it is.
        QTest::newRow("a wrong byte, widened to be seen, beside a wide stretch")
            << Runs{{"", {{1, 8 * MiB}}, {{1, 8 * MiB}}, {{4096, 4097}, {4 * MiB, 6 * MiB}}, {}}}
            << 1 << false << "MiB" << 8.0 << 0.0 << 8.0 << 8.0 << 8.0
            << QList<QPointF>{{4096.0 / MiB, 4096.0 / MiB + 8.0 / 300}, {4, 6}} << none;
    }
    void layout() {
        QFETCH(std::vector<chart::DrawnRun>, runs);
        QFETCH(int, drawn);
        QFETCH(bool, logarithmic);
        QFETCH(QString, fileUnit);
        QFETCH(double, fileTop);
        QFETCH(double, rateLow);
        QFETCH(double, rateHigh);
        QFETCH(double, writeAverage);
        QFETCH(double, readAverage);
        QFETCH(QList<QPointF>, wrong);
        QFETCH(QList<QPointF>, unreadable);
        const chart::ChartLayout layout = chart::LayOut(runs);
        QCOMPARE(int(layout.runs.size()), drawn);
        QCOMPARE(int(layout.stretches.size()), drawn);
        QCOMPARE(layout.logarithmic, logarithmic);
        QCOMPARE(layout.file.unit, fileUnit);
        QVERIFY2(Near(layout.file.top, fileTop), qPrintable(QString::number(layout.file.top)));
        // A linear axis starts at 0, a logarithmic one at its own lower bound. The checks below,
        // the bands included, use the bounds of whichever axis is in use.
        const double low = logarithmic ? layout.log.low : 0;
        const double high = logarithmic ? layout.log.high : layout.rate.top;
        QVERIFY2(Near(low, rateLow) && Near(high, rateHigh),
                 qPrintable(QString("%1 to %2").arg(low).arg(high)));
        const auto inside = [&](const QPointF& point) {
            return point.x() >= 0 && point.x() <= layout.file.top * (1 + 1e-9) &&
                   point.y() >= low * (1 - 1e-9) && point.y() <= high * (1 + 1e-9);
        };
        for (std::size_t run = 0; run < layout.runs.size(); ++run) {
            // The layout keeps the runs in the order given, so the same index serves the input,
            // the stretches and the lines.
            QCOMPARE(layout.stretches[run].name, runs[run].name);
            const chart::ChartLayout::Lines& lines = layout.runs[run];
            // Write first, then read, the order of the phases in the stretches they are compared
            // with.
            const QList<QPointF>* phases[] = {&lines.write, &lines.read};
            for (std::size_t phase = 0; phase < 2; ++phase) {
                const auto& segments = layout.stretches[run].phases[phase];
                // Each segment is drawn as a level line of two points, so segment 3 has points 6
                // and 7.
                QCOMPARE(std::size_t(phases[phase]->size()), segments.size() * 2);
                for (std::size_t at = 0; at < segments.size(); ++at) {
                    const QPointF from = (*phases[phase])[qsizetype(at * 2)];
                    const QPointF to = (*phases[phase])[qsizetype(at * 2 + 1)];
                    QCOMPARE(from.y(), to.y());
                    // The rate is only divided into the axis's unit, on a logarithmic axis too:
                    // the points hold rates, not their logarithms.
                    QVERIFY(Near(from.y(), segments[at].BytesPerSecond() / layout.rate.divisor));
                    QVERIFY(Near(from.x(), double(segments[at].start) / layout.file.divisor));
                    QVERIFY(Near(to.x(), double(segments[at].end) / layout.file.divisor));
                    QVERIFY2(inside(from) && inside(to), qPrintable(Text({from, to})));
                }
            }
            for (const QList<QPointF>* average : {&lines.writeAverage, &lines.readAverage}) {
                // Averages are drawn for a single run only; with more, both lines have to be
                // empty.
                QVERIFY(drawn == 1 || average->isEmpty());
                for (const QPointF& point : *average)
                    QVERIFY2(inside(point), qPrintable(Text(*average)));
            }
        }
        // Gives the height of a level two-point line that starts at the file's beginning, -1 for
        // no line, as in the rows, and -2 for any other shape, which no row expects.
        const auto level = [](const QList<QPointF>& line) {
            return line.size() == 2 && line[0].y() == line[1].y() && line[0].x() == 0 ? line[0].y()
                   : line.isEmpty()                                                   ? -1.0
                                                                                      : -2.0;
        };
        QVERIFY2(Near(level(layout.runs[0].writeAverage), writeAverage),
                 qPrintable(Text(layout.runs[0].writeAverage)));
        QVERIFY2(Near(level(layout.runs[0].readAverage), readAverage),
                 qPrintable(Text(layout.runs[0].readAverage)));
        const auto wrongMarked = Marked(layout.wrong, low, high);
        // The result is tested before it is read, since malformed bands give nullopt.
        QVERIFY2(wrongMarked && Near(*wrongMarked, wrong), qPrintable(Text(layout.wrong)));
        const auto unreadableMarked = Marked(layout.unreadable, low, high);
        QVERIFY2(unreadableMarked && Near(*unreadableMarked, unreadable),
                 qPrintable(Text(layout.unreadable)));
        // Widening a narrow band must not carry it past the end of the file axis.
        for (const QPointF& point : layout.wrong + layout.unreadable)
            QVERIFY2(inside(point), qPrintable(Text({point})));
    }
};

// Creates a QCoreApplication and no GUI, so the test runs without a display.
QTEST_GUILESS_MAIN(ChartTest)
#include "chart_test.moc"
