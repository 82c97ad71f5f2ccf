/*
 * Drives the cycle record's JSON and CSV lines, the history table's texts and the arithmetic
 * behind the graph, using Qt Test. The round trips start from one sample record, which a test
 * alters before it is written out and parsed back. The arithmetic tests feed profiles, lists of
 * points with running totals of seconds and bytes, through tables of rows. Qt Test calls the slot
 * ending in _data first, then its namesake once per row, and columns are fetched by name and type.
 * No test leaves state behind for another, so their order does not matter.
 */
#include "cycle_record/record_json.h"
#include "results/axis_scale.h"
#include "results/phase_progress.h"
#include "results/rate_series.h"
#include "results/record_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cerrno>

#include <cmath>

using cycle_record::CycleRecord;
using test_cycle::ProfilePoint;
using Profile = std::vector<ProfilePoint>;

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so both vector types are
// declared to it. The macro specialises a template of Qt's and has to stand at global scope,
// outside the unnamed namespace below.
Q_DECLARE_METATYPE(Profile)
Q_DECLARE_METATYPE(std::vector<test_cycle::FileRange>)

namespace {

// Builds a new record on each call, so a test may change its copy freely. The expected texts in
// the CSV, table and JSON tests are worked out from these figures; a changed value here has to be
// followed there.
cycle_record::CycleRecord SampleRecord() {
    cycle_record::CycleRecord record;
    // The 123 ms are there to show that the written timestamp keeps milliseconds, and UTC makes
    // the expected text the same in any time zone.
    record.timestamp = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123), Qt::UTC);
    record.cycle = 3;
    // A comma and quotes in one name exercise both JSON escaping and CSV quoting.
    record.directory = "/mnt/usb/a, \"quoted\" dir";
    record.volume = {"/mnt/usb", "vfat", "/dev/sdb1", "SanDisk Ultra", 32010928128};
    record.bufferBytes = 512 * 1024;
    // More than 32 bits can hold (4,294,967,295), so a count that is narrowed anywhere on its way
    // through a line shows up as a different number.
    record.bytesWritten = 5'000'000'000;
    record.writeSeconds = 12.5;
    record.writeCancelled = true;
    record.bytesRead = 4096;
    // Bytes were read but no time passed: the read phase counts as reported, yet it has no rate.
    // The tests expect null, an empty CSV field and an empty table cell for that rate.
    record.readSeconds = 0;
    // Points hold running totals, not steps, so the last one repeats bytesWritten and
    // writeSeconds.
    record.writeProfile = {{0.25, 1 << 20}, {12.5, 5'000'000'000}};
    record.readProfile = {{0, 4096}};
    // Wrong data, then a stretch that could not be read, then a read error that ended the
    // phase.
    record.readBack.checked = 4096;
    record.readBack.misplaced = 0;
    // Three damaged bytes: 100, 299 and 300. They have to agree with the two ranges added below, 1
    // + 2 bytes long.
    record.readBack.damaged = 3;
    record.readBack.firstWrong = 100;
    // The last wrong byte is itself included, while a range's end is one past its last byte: hence
    // 300 here and 301 in the second range.
    record.readBack.lastWrong = 300;
    record.readBack.ranges.Add(100, 101);
    record.readBack.ranges.Add(299, 301);
    // The length of the one unreadable range, 12288 - 4096. These bytes are counted apart from the
    // damaged ones.
    record.readBack.unreadable = 8192;
    record.readBack.firstUnreadable = 4096;
    record.readBack.unreadableError = EIO;
    record.readBack.unreadableRanges.Add(4096, 12288);
    // A text here makes the record a failed cycle. Tests that want its rates shown, or a line with
    // no error field, clear it first.
    record.error = "Could not read file: /mnt/usb/x: Input/output error";
    record.errorStep = "read";
    record.errorNumber = EIO;
    record.host = "lab-7";
    return record;
}

QLocale Grouping() {
    QLocale locale;
    // Clearing the omit flag asks for digit grouping even where the default locale leaves it out,
    // as the C locale does.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

// The history's records, its file and the rates and scales the graph draws.
class ResultsTest : public QObject {
    Q_OBJECT

private slots:
    // Each segment's rate is the bytes it moved over the time they took; however the points
    // fall, no segment has no time (no division by zero), no bytes are lost, and the time of
    // the whole phase is kept.
    void rateSegments_data() {
        // Rows give cumulative points; a segment's rate comes from the difference between two of
        // them. In "slowing", {1, 400} and {2, 500} give 400 / 1 and then (500 - 400) / (2 - 1) =
        // 100.
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<QVector<double>>("rates"); // bytes per second, one per segment
        QTest::newRow("none") << Profile{} << QVector<double>{};
        QTest::newRow("a single transfer") << Profile{{0.5, 4096}} << QVector<double>{8192};
        // The second point adds time but no bytes, so it makes no segment of its own: its half
        // second joins the transfer before it, 4096 bytes over 1.0 s.
        QTest::newRow("a single transfer, its flush after it")
            << Profile{{0.5, 4096}, {1.0, 4096}} << QVector<double>{4096};
        QTest::newRow("steady") << Profile{{1, 100}, {2, 200}, {3, 300}}
                                << QVector<double>{100, 100, 100};
        QTest::newRow("slowing") << Profile{{1, 400}, {2, 500}} << QVector<double>{400, 100};
        // The second point is at the same second as the first, so its 100 bytes are counted in the
        // next stretch: (300 - 100) / (2 - 1) = 200.
        QTest::newRow("a point that took no time: its bytes go to the next")
            << Profile{{1, 100}, {1, 200}, {2, 300}} << QVector<double>{100, 200};
        // There is no later segment to take these bytes, so the one before grows to 200 bytes in
        // its 1 s.
        QTest::newRow("the last point took no time: its bytes go to the one before")
            << Profile{{1, 100}, {1, 200}} << QVector<double>{200};
        QTest::newRow("the first point took no time")
            << Profile{{0, 100}, {1, 100}} << QVector<double>{100};
        // With no time in the whole profile, or no bytes as in the next row, there is nothing to
        // give a rate to and the list is empty.
        QTest::newRow("no time at all") << Profile{{0, 4096}, {0, 4096}} << QVector<double>{};
        QTest::newRow("nothing moved") << Profile{{0.5, 0}, {1, 0}} << QVector<double>{};
        // The idle first second is kept in the time of the first segment: 100 bytes over 2 s, not
        // over 1 s.
        QTest::newRow("time before the first byte")
            << Profile{{1, 0}, {2, 100}} << QVector<double>{50};
    }
    // Beside the rates, checks that the segments join up: each starts at the byte where the last
    // one ended, so a gap or an overlap fails at the segment that causes it.
    void rateSegments() {
        QFETCH(Profile, profile);
        QFETCH(QVector<double>, rates);
        const auto segments = results::RateSegments(profile);
        QVector<double> got;
        std::int64_t at = 0;
        double seconds = 0;
        for (const auto& segment : segments) {
            // Checked before the rate is taken, since the rate divides by this time.
            QVERIFY(segment.seconds > 0);
            QCOMPARE(segment.start, at);
            QVERIFY(segment.end > segment.start);
            QVERIFY(std::isfinite(segment.BytesPerSecond()));
            at = segment.end;
            seconds += segment.seconds;
            got << segment.BytesPerSecond();
        }
        QCOMPARE(got, rates);
        // An empty result is right for some profiles, among them the empty one, where back() would
        // be undefined. The totals are compared only when there are segments to add up.
        if (!segments.empty()) {
            QCOMPARE(at, profile.back().bytes);
            // The sum of doubles may differ in its last digits; QCOMPARE compares two doubles with
            // a relative tolerance.
            QCOMPARE(seconds, profile.back().seconds);
        }
    }

    // The average needs the last point alone, as it holds the totals: {4, 1000} gives 1000 / 4 =
    // 250, whatever the earlier points say.
    void averages_data() {
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<double>("average"); // -1: none
        QTest::newRow("none") << Profile{} << -1.0;
        QTest::newRow("no time") << Profile{{0, 4096}} << -1.0;
        QTest::newRow("the last point's") << Profile{{1, 300}, {4, 1000}} << 250.0;
    }
    void averages() {
        QFETCH(Profile, profile);
        QFETCH(double, average);
        const auto got = results::AverageBytesPerSecond(profile);
        // The result is optional and empty when there is no time to divide by. A rate cannot be
        // negative, so -1 can stand for "none" in the table.
        QCOMPARE(got.value_or(-1), average);
    }

    // How far the phase under way is, of what, and about how long is left at its pace so far.
    void phaseProgress_data() {
        QTest::addColumn<Profile>("write");
        QTest::addColumn<Profile>("read");
        QTest::addColumn<qint64>("target"); // of the write phase; -1: not known
        QTest::addColumn<bool>("limit");
        QTest::addColumn<QString>("text"); // empty: nothing to say
        // An empty text stands for no progress at all: nothing has been written, or the target is
        // not known.
        QTest::newRow("nothing written yet")
            << Profile{} << Profile{} << qint64(1000) << false << "";
        QTest::newRow("free space not known")
            << Profile{{1, 100}} << Profile{} << qint64(-1) << false << "";
        // 250 of 1000 bytes in 10 s is 25 bytes a second, so the other 750 take 30 s.
        QTest::newRow("a quarter of the free space")
            << Profile{{10, 250}} << Profile{} << qint64(1000) << false
            << "Writing: 25% of the free space, about 30 s left";
        // 900 bytes are left at 100 a minute, which is 540 s or 9 min. The limit flag only changes
        // what the percentage is said to be of.
        QTest::newRow("of a size limit, minutes left")
            << Profile{{60, 100}} << Profile{} << qint64(1000) << true
            << "Writing: 10% of the size limit, about 9 min left";
        // 900 bytes left at 100 an hour: 9 hours, which are shown with one decimal, unlike seconds
        // and minutes.
        QTest::newRow("hours left") << Profile{{3600, 100}} << Profile{} << qint64(1000) << false
                                    << "Writing: 10% of the free space, about 9.0 h left";
        // Without elapsed time there is no pace, so the percentage stands alone and the time left
        // is dropped.
        QTest::newRow("no time yet") << Profile{{0, 100}} << Profile{} << qint64(1000) << false
                                     << "Writing: 10% of the free space";
        // 99.6% is cut down to 99%, so that 100% is not shown while bytes are left. The 4 bytes
        // left need about 0.04 s, which is given as 1 s.
        QTest::newRow("just short of all, never rounded up to all")
            << Profile{{10, 996}} << Profile{} << qint64(1000) << false
            << "Writing: 99% of the free space, about 1 s left";
        // The target can be passed, here 1200 of 1000 bytes. The percentage stops at 100 and the
        // time left at 1 s instead of going negative.
        QTest::newRow("more than the free space was")
            << Profile{{1, 1200}} << Profile{} << qint64(1000) << false
            << "Writing: 100% of the free space, about 1 s left";
        // Once the read profile has points, the whole is what was written: 100 of 400 bytes is
        // 25%, and 300 more at 100 a second take 3 s. The target of 1000 and its limit flag play
        // no part.
        QTest::newRow("reading: of the file, whatever the target")
            << Profile{{5, 400}} << Profile{{1, 100}} << qint64(1000) << true
            << "Reading: 25% of the file, about 3 s left";
    }
    void phaseProgress() {
        QFETCH(Profile, write);
        QFETCH(Profile, read);
        QFETCH(qint64, target);
        QFETCH(bool, limit);
        QFETCH(QString, text);
        const auto progress = results::ProgressOf(write, read, {target, limit});
        // A null QString and an empty one compare equal, so an absent progress matches the "" of
        // the table.
        QCOMPARE(progress ? progress->text : QString(), text);
    }

    // An axis runs from zero to a round top at or above the largest value. The ticks count
    // includes the zero, so the step is top / (ticks - 1): 400 with 5 ticks gives steps of 100.
    void scales_data() {
        QTest::addColumn<QString>("axis");
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("top");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("decimals");
        constexpr double KiB = 1024, MiB = KiB * KiB, GiB = MiB * KiB;
        // With nothing to draw the axis still gets a top of 1, since a top of zero would leave no
        // range to scale by.
        QTest::newRow("rate: nothing") << "rate" << 0.0 << "MB/sec" << 1.0 << 5 << 2;
        QTest::newRow("rate: 2.5 MB/s") << "rate" << 2.5 * MiB << "MB/sec" << 2.5 << 6 << 1;
        QTest::newRow("rate: 370 MB/s") << "rate" << 370 * MiB << "MB/sec" << 400.0 << 5 << 0;
        QTest::newRow("rate: 1.7 GB/s") << "rate" << 1740 * MiB << "MB/sec" << 2000.0 << 5 << 0;
        // 0.3 / 1024 is about 0.000293 MB/sec, rounded up to 0.0003. A rate stays in MB/sec
        // however small it is, and the decimals grow instead: steps of 0.0001 need four.
        QTest::newRow("rate: 0.3 KB/sec") << "rate" << 0.3 * KiB << "MB/sec" << 0.0003 << 4 << 4;
        QTest::newRow("rate: a byte an hour")
            << "rate" << 1.0 / 3600 << "MB/sec" << 3e-10 << 4 << 10;
        QTest::newRow("rate: memory, 5.8 GB/s")
            << "rate" << 5880 * MiB << "MB/sec" << 6000.0 << 4 << 0;
        // 64 / 1024 = 0.0625 MiB, which goes up to 0.08 in four steps of 0.02.
        QTest::newRow("file: 64 KiB") << "file" << 64 * KiB << "MiB" << 0.08 << 5 << 2;
        QTest::newRow("file: 4 MiB, a round figure") << "file" << 4 * MiB << "MiB" << 4.0 << 5 << 0;
        QTest::newRow("file: 700 MiB") << "file" << 700 * MiB << "MiB" << 800.0 << 5 << 0;
        // The file axis changes its unit at exactly 1 GiB, inclusive; below that it stays in MiB.
        // The rate axis keeps one unit at all sizes.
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
        const results::AxisScale scale =
            axis == "rate" ? results::RateScale(bytes) : results::FileScale(bytes);
        QCOMPARE(scale.unit, unit);
        // A relative comparison, which the tiny tops such as 3e-10 need. It would not work against
        // zero, but no row expects a top of zero.
        QVERIFY(qFuzzyCompare(scale.top, top));
        QCOMPARE(scale.ticks, ticks);
        QCOMPARE(scale.decimals, decimals);
        // The divisor turns the axis unit back into bytes, so this says the largest value fits
        // under the top. The small allowance covers rounding where the value lies on the top
        // itself, as with 2.5 MB/s.
        QVERIFY(scale.top * scale.divisor >= bytes * (1 - 1e-12));
        // Every tick a round value at the decimals shown.
        const double step = scale.top / (scale.ticks - 1);
        const double shown = std::pow(10.0, scale.decimals);
        // Scaled by the decimals, a step has to come out whole: 0.02 at two decimals is 2.
        // Otherwise a label would be rounded and would no longer match where its tick is drawn.
        QVERIFY(std::abs(step * shown - std::round(step * shown)) < 1e-6);
    }

    // The rate axis turns logarithmic where the rates drawn span more than ten times, from a
    // power of ten below the slowest to one above the fastest: a drive that falls from
    // 370 MB/s to 5 MB/s shows its slow part, not a line on the axis.
    void logScale_data() {
        // Each row also gives the ends of the logarithmic scale when it is not wanted, because the
        // two functions are called independently of each other.
        QTest::addColumn<double>("slowest"); // MB/sec
        QTest::addColumn<double>("fastest");
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("a drive whose cache runs out") << 5.0 << 370.0 << true << 1.0 << 1000.0;
        // The limit itself is not enough: 300 / 30 is exactly ten, and the axis turns only above
        // that.
        QTest::newRow("ten times: linear still") << 30.0 << 300.0 << false << 10.0 << 1000.0;
        QTest::newRow("a steady drive") << 100.0 << 120.0 << false << 100.0 << 1000.0;
        // Rates that are powers of ten already are their own bounds; no empty decade is added at
        // either end.
        QTest::newRow("on powers of ten") << 1.0 << 100.0 << true << 1.0 << 100.0;
        QTest::newRow("slow") << 0.02 << 2.5 << true << 0.01 << 10.0;
        // Zero has no logarithm, so a fixed scale of 0.1 to 1000 takes the place of one worked out
        // from the rates.
        QTest::newRow("nothing moved") << 0.0 << 0.0 << false << 0.1 << 1000.0;
        QTest::newRow("memory") << 2200.0 << 5800.0 << false << 1000.0 << 10000.0;
        // In MB/sec these are about 2.6e-10 and 9.5e-7, so the bounds are the powers of ten on
        // either side of them, 1e-10 and 1e-6.
        QTest::newRow("a byte an hour to a byte a second")
            << 1 / 3600.0 / (1 << 20) << 1.0 / (1 << 20) << true << 1e-10 << 1e-6;
    }
    void logScale() {
        QFETCH(double, slowest);
        QFETCH(double, fastest);
        QFETCH(bool, wanted);
        QFETCH(double, low);
        QFETCH(double, high);
        // The table is in MB/sec, but both functions take bytes per second. The scale they give
        // back is in MB/sec again and needs no conversion.
        constexpr double MB = 1024.0 * 1024;
        QCOMPARE(results::WantsLogScale(slowest * MB, fastest * MB), wanted);
        const results::LogScale scale = results::LogRateScale(slowest * MB, fastest * MB);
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
        // Each point adds 1 byte and 0.01 s to the totals. The first transfer is then 1 byte of
        // 97, about 1%, which is under the 5% share the test passes.
        for (int point = 1; point <= 96; ++point)
            blip.push_back({0.1 + point * 0.01, 1 + point});
        QTest::newRow("a slow first transfer does not count") << blip << 100.0 << 100.0;
        // The last 1000 of 3000 bytes take 100 s, so they moved at 10 bytes a second. A third of
        // the bytes is far more than the share left out, and the slow rate stays in the span.
        QTest::newRow("a slow tail of a third counts")
            << Profile{{1, 1000}, {2, 2000}, {102, 3000}} << 10.0 << 1000.0;
        QTest::newRow("nothing moved") << Profile{} << 0.0 << 0.0;
    }
    void rateSpan() {
        QFETCH(Profile, profile);
        QFETCH(double, slowest);
        QFETCH(double, fastest);
        const auto segments = results::RateSegments(profile);
        // Takes a list of pointers, so that several profiles' segments can be given one span; here
        // there is one. 0.05 is the share of the bytes that may be left out.
        const results::RateSpan span = results::SpanOf({&segments}, 0.05);
        // qFuzzyCompare is relative and fails to match anything but zero against zero, so 1 is
        // added to both sides for the row that expects 0.
        QVERIFY2(qFuzzyCompare(1 + span.slowest, 1 + slowest),
                 qPrintable(QString::number(span.slowest)));
        QVERIFY2(qFuzzyCompare(1 + span.fastest, 1 + fastest),
                 qPrintable(QString::number(span.fastest)));
    }

    // Writes the sample to a line, parses it and compares field by field, so that a failure names
    // the field that was lost. A field added to the record needs its own comparison here. The
    // unreadable bytes are compared in unreadableFields.
    void recordSurvivesItsLine() {
        const cycle_record::CycleRecord record = SampleRecord();
        const QByteArray line = cycle_record::JsonLine(record);
        QVERIFY(line.endsWith('\n'));
        // One record is one line, so the only newline may be the one that ends it; another would
        // split the record for a reader that goes line by line.
        QCOMPARE(line.count('\n'), 1);
        const auto back = cycle_record::RecordFromJsonLine(line);
        // The result is empty for a line that cannot be used, so it is checked before it is
        // dereferenced.
        QVERIFY(back);
        QCOMPARE(back->timestamp, record.timestamp);
        QCOMPARE(back->cycle, record.cycle);
        QCOMPARE(back->directory, record.directory);
        QCOMPARE(back->volume.mountPoint, record.volume.mountPoint);
        QCOMPARE(back->volume.fileSystem, record.volume.fileSystem);
        QCOMPARE(back->volume.device, record.volume.device);
        QCOMPARE(back->volume.drive, record.volume.drive);
        QCOMPARE(back->volume.driveBytes, record.volume.driveBytes);
        QCOMPARE(back->bufferBytes, record.bufferBytes);
        QCOMPARE(back->bytesWritten, record.bytesWritten);
        QCOMPARE(back->writeSeconds, record.writeSeconds);
        QCOMPARE(back->writeCancelled, record.writeCancelled);
        QCOMPARE(back->bytesRead, record.bytesRead);
        QCOMPARE(back->readSeconds, record.readSeconds);
        QCOMPARE(back->readCancelled, record.readCancelled);
        QCOMPARE(back->error, record.error);
        QCOMPARE(back->errorStep, record.errorStep);
        QCOMPARE(back->errorNumber, record.errorNumber);
        QCOMPARE(back->host, record.host);
        QCOMPARE(back->writeProfile.size(), record.writeProfile.size());
        QCOMPARE(back->writeProfile.back().bytes, record.writeProfile.back().bytes);
        QCOMPARE(back->writeProfile.front().seconds, record.writeProfile.front().seconds);
        QCOMPARE(back->readProfile.size(), record.readProfile.size());
        QCOMPARE(back->readBack.checked, record.readBack.checked);
        QCOMPARE(back->readBack.misplaced, record.readBack.misplaced);
        QCOMPARE(back->readBack.damaged, record.readBack.damaged);
        QCOMPARE(back->readBack.firstWrong, record.readBack.firstWrong);
        QCOMPARE(back->readBack.lastWrong, record.readBack.lastWrong);
        QCOMPARE(back->readBack.keptEstimate, record.readBack.keptEstimate);
        const auto& ranges = back->readBack.ranges.Ranges();
        // The two ranges have to stay apart with their ends unchanged, still one past the last
        // byte.
        QCOMPARE(ranges.size(), std::size_t(2));
        QCOMPARE(ranges[1].start, 299);
        QCOMPARE(ranges[1].end, 301);
    }

    // The compare's figures as fields of their own; no estimate and no wrong byte are nulls, and
    // a line written before every byte was compared reads back as a cycle that compared nothing.
    void readBackFields() {
        cycle_record::CycleRecord record = SampleRecord();
        // With the 3 damaged bytes of the sample this makes bytes_wrong 8192 + 3 = 8195: the total
        // is worked out from the two kinds and is no field of the record's own.
        record.readBack.misplaced = 8192;
        record.readBack.keptEstimate = 20983808;
        QJsonObject object = QJsonDocument::fromJson(cycle_record::JsonLine(record)).object();
        QCOMPARE(object["bytes_checked"].toInteger(), 4096);
        QCOMPARE(object["bytes_wrong"].toInteger(), 8195);
        QCOMPARE(object["bytes_misplaced"].toInteger(), 8192);
        QCOMPARE(object["bytes_damaged"].toInteger(), 3);
        QCOMPARE(object["first_wrong_byte"].toInteger(), 100);
        QCOMPARE(object["last_wrong_byte"].toInteger(), 300);
        QCOMPARE(object["kept_bytes_estimate"].toInteger(), 20983808);
        QCOMPARE(object["wrong_ranges"].toArray()[0].toArray(), (QJsonArray{100, 101}));
        QCOMPARE(
            cycle_record::RecordFromJsonLine(cycle_record::JsonLine(record))->readBack.keptEstimate,
            20983808);

        // A compare that ran and found nothing wrong: bytes were checked, everything else is at
        // its default.
        record.readBack = {};
        record.readBack.checked = 4096;
        object = QJsonDocument::fromJson(cycle_record::JsonLine(record)).object();
        // The default of -1 tells a real 0 from a null, which would otherwise read as 0 as well.
        QCOMPARE(object["bytes_wrong"].toInteger(-1), 0);
        for (const char* name : {"first_wrong_byte", "last_wrong_byte", "kept_bytes_estimate"})
            QVERIFY2(object[name].isNull(), name);
        QCOMPARE(object["wrong_ranges"].toArray().size(), 0);
        // Here "0" says that bytes were compared and none was lost. A cycle that compared nothing
        // has an empty cell instead, as the end of this test expects.
        QCOMPARE(results::TableTexts(record)[results::kLostColumn], "0");

        for (const char* name :
             {"bytes_checked", "bytes_wrong", "bytes_misplaced", "bytes_damaged",
              "first_wrong_byte", "last_wrong_byte", "kept_bytes_estimate", "wrong_ranges"})
            object.remove(name);
        // toJson() spreads the object over several lines here; the parser accepts that as well as
        // the one-line form.
        const auto earlier = cycle_record::RecordFromJsonLine(QJsonDocument(object).toJson());
        QVERIFY(earlier);
        QCOMPARE(earlier->readBack.checked, 0);
        // -1 marks that there is no such byte, since 0 is a valid position in the file.
        QCOMPARE(earlier->readBack.firstWrong, -1);
        QVERIFY(earlier->readBack.ranges.Ranges().empty());
        QCOMPARE(results::TableTexts(*earlier)[results::kLostColumn], QString());
    }

    // What could not be read, beside what came back wrong: its bytes, the first, and where it
    // lies; nulls where nothing was read, and none in a line of a version that did not count it.
    void unreadableFields_data() {
        using Ranges = std::vector<test_cycle::FileRange>;
        QTest::addColumn<QString>("line");
        QTest::addColumn<Ranges>("ranges"); // what the read phase could not read
        QTest::addColumn<QJsonValue>("bytes");
        QTest::addColumn<QJsonValue>("first");
        QTest::addColumn<QJsonValue>("array");
        // 8192 and 512 bytes, 8704 together, with the first at 4096. Ends are one past the last
        // byte.
        const Ranges two{{4096, 12288}, {1 << 20, (1 << 20) + 512}};
        QTest::newRow("stretches that could not be read")
            << "now" << two << QJsonValue(8704) << QJsonValue(4096)
            << QJsonValue(
                   QJsonArray{QJsonArray{4096, 12288}, QJsonArray{1 << 20, (1 << 20) + 512}});
        // Null and absent are different answers in this table: QJsonValue() is a null,
        // QJsonValue::Undefined is a key that is not there. With every byte read the count is 0
        // and the array empty, but the first byte is null.
        QTest::newRow("every byte read")
            << "now" << Ranges{} << QJsonValue(0) << QJsonValue() << QJsonValue(QJsonArray());
        QTest::newRow("the read phase not reached")
            << "no read" << two << QJsonValue() << QJsonValue() << QJsonValue();
        QTest::newRow("a line of an earlier version")
            << "earlier" << two << QJsonValue(QJsonValue::Undefined)
            << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined);
    }
    void unreadableFields() {
        QFETCH(QString, line);
        QFETCH(std::vector<test_cycle::FileRange>, ranges);
        QFETCH(QJsonValue, bytes);
        QFETCH(QJsonValue, first);
        QFETCH(QJsonValue, array);
        cycle_record::CycleRecord record = SampleRecord();
        // The sample has an unreadable stretch already, so it is taken out before the row's ranges
        // are added; otherwise the counts would include both.
        record.readBack.unreadable = 0;
        record.readBack.firstUnreadable = -1;
        record.readBack.unreadableRanges.Clear();
        for (const test_cycle::FileRange& range : ranges) {
            record.readBack.unreadable += range.end - range.start;
            // -1 still means none, so only the first range sets it. The rows list their ranges in
            // ascending order.
            if (record.readBack.firstUnreadable < 0)
                record.readBack.firstUnreadable = range.start;
            record.readBack.unreadableRanges.Add(range.start, range.end);
        }
        // The phase counts as not reported once its profile and its bytes are both empty. The
        // ranges stay in the record on purpose: the line has to hold nulls in spite of them.
        if (line == "no read") {
            record.readProfile.clear();
            record.bytesRead = 0;
        }
        QJsonObject object = QJsonDocument::fromJson(cycle_record::JsonLine(record)).object();
        if (line == "earlier")
            for (const char* name :
                 {"bytes_unreadable", "first_unreadable_byte", "unreadable_ranges"})
                object.remove(name);
        // value() gives Undefined for a missing key and does not change the object, so a removed
        // field stays distinct from a null one.
        QCOMPARE(object.value("bytes_unreadable"), bytes);
        QCOMPARE(object.value("first_unreadable_byte"), first);
        QCOMPARE(object.value("unreadable_ranges"), array);
        // The wrong data's fields are its own still.
        QCOMPARE(object["bytes_wrong"], line == "no read" ? QJsonValue() : QJsonValue(3));

        const auto back = cycle_record::RecordFromJsonLine(QJsonDocument(object).toJson());
        QVERIFY(back);
        // Only a line that has the fields gives them back. From nulls and from missing keys alike
        // the record gets the defaults: 0 bytes, no first byte and no ranges.
        const bool kept = line == "now";
        QCOMPARE(back->readBack.unreadable, kept ? record.readBack.unreadable : 0);
        QCOMPARE(back->readBack.firstUnreadable, kept ? record.readBack.firstUnreadable : -1);
        const auto& got = back->readBack.unreadableRanges.Ranges();
        QCOMPARE(got.size(), kept ? ranges.size() : 0);
        for (std::size_t at = 0; at < got.size(); ++at) {
            QCOMPARE(got[at].start, ranges[at].start);
            QCOMPARE(got[at].end, ranges[at].end);
        }
        // The sample's two wrong ranges come back even when the unreadable fields are missing;
        // they go only with the read phase as a whole.
        QCOMPARE(back->readBack.ranges.Ranges().size(), line == "no read" ? 0 : 2);
    }

    // A name is readable text; one that is not UTF-8 also has its bytes beside it, in base64,
    // and comes back as those bytes.
    void namesSurviveTheirLine_data() {
        QTest::addColumn<QByteArray>("directory");
        QTest::addColumn<QByteArray>("mountPoint");
        QTest::addColumn<QString>("directoryText");
        QTest::newRow("UTF-8") << QByteArray("/mnt/usb/caf\xc3\xa9") << QByteArray("/mnt/usb")
                               << QString("/mnt/usb/caf\u00e9");
        // 0xE9 opens a three-byte sequence in UTF-8 and no such sequence follows, so each of the
        // two is shown as U+FFFD. Only the directory gets a bytes field here, as the mount point
        // is plain ASCII.
        QTest::newRow("a directory that is not UTF-8")
            << QByteArray("/mnt/usb/\xe9t\xe9") << QByteArray("/mnt/usb")
            << QString("/mnt/usb/\ufffdt\ufffd");
        // Both names contain the 0xFF byte, so each needs its own field, one in the record and one
        // inside the volume object.
        QTest::newRow("a mount point that is not UTF-8")
            << QByteArray("/mnt/\xff/d") << QByteArray("/mnt/\xff") << QString("/mnt/\ufffd/d");
    }
    void namesSurviveTheirLine() {
        QFETCH(QByteArray, directory);
        QFETCH(QByteArray, mountPoint);
        QFETCH(QString, directoryText);
        cycle_record::CycleRecord record = SampleRecord();
        record.directory = directory;
        record.volume.mountPoint = mountPoint;
        const QByteArray line = cycle_record::JsonLine(record);
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        const QJsonObject volume = object["volume"].toObject();
        QCOMPARE(object["directory"].toString(), directoryText);
        QCOMPARE(volume["mount_point"].toString(), QString::fromUtf8(mountPoint));
        // A missing key gives empty bytes, which is also what is expected for a name in valid
        // UTF-8. Such a name must have no bytes field with content in it.
        const auto bytesOf = [](const QJsonObject& in, const char* key) {
            return in.contains(key) ? QByteArray::fromBase64(in[key].toString().toLatin1())
                                    : QByteArray();
        };
        // Decoding puts U+FFFD in place of bad bytes, and encoding that again gives EF BF BD, not
        // the byte that was there. A name therefore survives the round trip only if it was UTF-8
        // to begin with.
        const bool directoryUtf8 = QString::fromUtf8(directory).toUtf8() == directory;
        const bool mountPointUtf8 = QString::fromUtf8(mountPoint).toUtf8() == mountPoint;
        QCOMPARE(bytesOf(object, "directory_bytes"), directoryUtf8 ? QByteArray() : directory);
        QCOMPARE(bytesOf(volume, "mount_point_bytes"), mountPointUtf8 ? QByteArray() : mountPoint);
        const auto back = cycle_record::RecordFromJsonLine(line);
        QVERIFY(back);
        QCOMPARE(back->directory, directory);
        QCOMPARE(back->volume.mountPoint, mountPoint);
        // Shown with replacement characters.
        QCOMPARE(results::TableTexts(*back)[results::kDirectoryColumn], directoryText);
    }

    // A cycle that failed before a phase reported writes that phase as nulls, as the command
    // line does, and such a line still reads back as the failed cycle it was.
    void phaseNotReachedSurvivesItsLine() {
        cycle_record::CycleRecord record = SampleRecord();
        // An empty profile and zero bytes together make the read phase unreported. The record
        // still says that 4096 bytes were checked, yet bytes_checked is null too, as it belongs to
        // the phase.
        record.readProfile.clear();
        record.bytesRead = 0;
        const QByteArray line = cycle_record::JsonLine(record);
        QVERIFY(QJsonDocument::fromJson(line).object()["bytes_read"].isNull());
        QVERIFY(QJsonDocument::fromJson(line).object()["bytes_checked"].isNull());
        const auto back = cycle_record::RecordFromJsonLine(line);
        QVERIFY(back);
        QVERIFY(back->WriteReported());
        QVERIFY(!back->ReadReported());
        QCOMPARE(back->error, record.error);
    }

    // The command line program's names, a UTC timestamp, and a rate over no time as null.
    void lineUsesTheCommandLineNames() {
        const QJsonObject object =
            QJsonDocument::fromJson(cycle_record::JsonLine(SampleRecord())).object();
        // The sample is a failed cycle, so "error" is expected as well; it is the one name here
        // that the end of this test shows to be left out of other lines.
        for (const char* name : {"version",
                                 "timestamp",
                                 "cycle",
                                 "volume",
                                 "directory",
                                 "buffer_bytes",
                                 "bytes_written",
                                 "write_seconds",
                                 "write_kb_per_sec",
                                 "write_bytes_per_sec",
                                 "write_cancelled",
                                 "bytes_read",
                                 "read_seconds",
                                 "read_kb_per_sec",
                                 "read_bytes_per_sec",
                                 "read_cancelled",
                                 "write_profile",
                                 "read_profile",
                                 "bytes_checked",
                                 "bytes_wrong",
                                 "bytes_misplaced",
                                 "bytes_damaged",
                                 "first_wrong_byte",
                                 "last_wrong_byte",
                                 "kept_bytes_estimate",
                                 "wrong_ranges",
                                 "bytes_unreadable",
                                 "first_unreadable_byte",
                                 "unreadable_ranges",
                                 "error"})
            QVERIFY2(object.contains(name), name);
        QCOMPARE(object["timestamp"].toString(), "2024-05-06T07:08:09.123Z");
        QCOMPARE(object["volume"].toObject()["filesystem"].toString(), "vfat");
        // 1 KB is 1024 bytes here: 5e9 / 1024 / 12.5 = 390625, the figure the CSV line shows too.
        QCOMPARE(object["write_kb_per_sec"].toDouble(), 5e9 / 1024 / 12.5);
        QVERIFY(object["read_kb_per_sec"].isNull());
        // A profile point is written as [seconds, bytes], so index 1 is the byte total.
        // toInteger() keeps all 64 bits of it.
        QCOMPARE(object["write_profile"].toArray()[1].toArray()[1].toInteger(), 5'000'000'000);
        cycle_record::CycleRecord ran = SampleRecord();
        ran.error.clear();
        // A cycle that ran has no error key at all, not a null or an empty text.
        QVERIFY(!QJsonDocument::fromJson(cycle_record::JsonLine(ran)).object().contains("error"));
    }

    // Each row has one thing wrong, and the handwritten lines are otherwise short but complete.
    // They show which faults reject the whole record, in contrast to missing compare fields, which
    // are read as defaults.
    void damagedLines_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("cut off") << cycle_record::JsonLine(SampleRecord()).left(60);
        QTest::newRow("not JSON") << QByteArray("hello");
        QTest::newRow("not an object") << QByteArray("[1, 2]");
        QTest::newRow("no timestamp") << QByteArray(R"({"bytes_written":1,"bytes_read":1})");
        QTest::newRow("a bad timestamp")
            << QByteArray(R"({"timestamp":"yesterday","bytes_written":1,"bytes_read":1})");
        // The count is not converted from text: "1" in quotes is refused, although it would give a
        // usable number.
        QTest::newRow("a byte count that is text")
            << QByteArray(R"({"timestamp":"2024-05-06T07:08:09Z","bytes_written":"1",)"
                          R"("bytes_read":1})");
        // The readable directory beside it is fine, but it is not used in place of bytes that
        // cannot be decoded; the line is refused.
        QTest::newRow("a directory's bytes that are no base64")
            << QByteArray(R"({"timestamp":"2024-05-06T07:08:09Z","bytes_written":1,)"
                          R"("bytes_read":1,"directory":"/x","directory_bytes":"%%"})");
        QTest::newRow("a profile point of one number")
            << QByteArray(R"({"timestamp":"2024-05-06T07:08:09Z","bytes_written":1,)"
                          R"("bytes_read":1,"write_profile":[[1]]})");
    }
    void damagedLines() {
        QFETCH(QByteArray, line);
        QVERIFY(!cycle_record::RecordFromJsonLine(line));
    }

    // Figures in full and quoted where they hold a comma or a quote, so that a spreadsheet
    // reads them back as they were.
    void csv() {
        QVERIFY(results::CsvHeader().startsWith(
            "timestamp,cycle,directory,mount_point,filesystem,device,"));
        QVERIFY(results::CsvHeader().endsWith(
            ",bytes_wrong,bytes_misplaced,bytes_damaged,first_wrong_byte,last_wrong_byte,"
            "kept_bytes_estimate,bytes_unreadable,first_unreadable_byte,error\r\n"));
        // Each column is named as its JSON field.
        const QJsonObject object =
            QJsonDocument::fromJson(cycle_record::JsonLine(SampleRecord())).object();
        // trimmed() takes off the closing line break first, or the last name would be "error" with
        // a line break and match no key. The volume's columns are looked up in the nested object.
        for (const QByteArray& name : results::CsvHeader().trimmed().split(','))
            QVERIFY2(object.contains(QString(name)) ||
                         object["volume"].toObject().contains(QString(name)),
                     name.constData());
        // The quotes inside the directory are doubled and the field is quoted as a whole. The two
        // empty fields are figures that do not exist: the read rate, as no time passed, and the
        // estimate of kept bytes. The drive's name and size have no column.
        QCOMPARE(results::CsvLine(SampleRecord()),
                 QByteArray("2024-05-06T07:08:09.123Z,3,\"/mnt/usb/a, \"\"quoted\"\" dir\","
                            "/mnt/usb,vfat,/dev/sdb1,524288,5000000000,12.5,390625,true,4096,"
                            "0,,false,4096,3,0,3,100,300,,8192,4096,"
                            "Could not read file: /mnt/usb/x: Input/output error\r\n"));
    }

    // A text that a spreadsheet would take for a formula is written to be read as text: a
    // volume mounted from "=cmd|' /C calc'!A0" does not run anything where its CSV is opened.
    // Figures are left as they are.
    void csvFormulas_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("field");
        // The apostrophe in front is what makes a spreadsheet take the field as text. The quotes
        // of this text are single ones, which need no quoting in CSV.
        QTest::newRow("=") << "=cmd|' /C calc'!A0" << QByteArray("'=cmd|' /C calc'!A0");
        QTest::newRow("+") << "+1+1" << QByteArray("'+1+1");
        QTest::newRow("-") << "-2+3" << QByteArray("'-2+3");
        QTest::newRow("@") << "@SUM(A1)" << QByteArray("'@SUM(A1)");
        QTest::newRow("a tab") << "\t=1" << QByteArray("'\t=1");
        // A carriage return could end the row, so this field is quoted too; the tab above needs
        // only the apostrophe.
        QTest::newRow("a carriage return") << "\r=1" << QByteArray("\"'\r=1\"");
        // The apostrophe goes in before the quoting. Outside the quotes it would make the field
        // start unquoted, and the comma would split it.
        QTest::newRow("a comma too: quoted after the apostrophe")
            << "=1,2" << QByteArray("\"'=1,2\"");
        QTest::newRow("inside: as it is") << "/dev/a=b" << QByteArray("/dev/a=b");
    }
    void csvFormulas() {
        QFETCH(QString, text);
        QFETCH(QByteArray, field);
        cycle_record::CycleRecord record = SampleRecord();
        record.directory = text.toUtf8();
        // The same text goes into the mount point, file system, device and drive, in that order.
        record.volume = {text.toUtf8(), text, text, text, 0};
        record.error = text;
        const QByteArray line = results::CsvLine(record);
        // Five columns hold the text: directory, mount point, file system, device and error. The
        // drive was set too but has no column.
        QCOMPARE(line.count(field), 5);
        // The figures between the texts must come out without an apostrophe or quotes, whatever
        // the texts next to them hold.
        QVERIFY(line.contains(
            ",524288,5000000000,12.5,390625,true,4096,0,,false,4096,3,0,3,100,300,,8192,4096,"));
    }

    // Compares the row of one record, first as a cycle that ran and then as one that failed. The
    // columns are reached by the constants of results, so their order may change without changing
    // this test.
    void tableTexts() {
        using namespace results;
        cycle_record::CycleRecord ran = SampleRecord();
        ran.error.clear();
        const QStringList texts = TableTexts(ran);
        // One text for each title; a column added to only one of the two lists would shift the
        // cells against their headings.
        QCOMPARE(texts.size(), TableTitles().size());
        QCOMPARE(texts[kBufferColumn], "512 KB");
        // Digits grouped, whatever the locale.
        QString digits = texts[kWrittenColumn];
        // remove() changes the string it is called on, so it works on a copy and leaves the cell
        // for the checks after it.
        QVERIFY2(digits.remove(QLocale().groupSeparator()) == "5000000000",
                 qPrintable(texts[kWrittenColumn]));
        // Ten digits and three separators, as in 5,000,000,000. This shows that the separators
        // were there, which the comparison without them cannot.
        QCOMPARE(texts[kWrittenColumn].size(), 13);
        // MB/sec, as the graph has it: 5e9 bytes in 12.5 s.
        QCOMPARE(texts[kWriteRateColumn], QLocale().toString(381.5, 'f', 1));
        QCOMPARE(texts[kReadRateColumn], QString()); // no time: no rate
        // Wrong, and not read at all.
        QCOMPARE(texts[kLostColumn], "8" + Grouping().groupSeparator() + "195");
        // The sample has only its write phase cancelled, so only that phase is named.
        QCOMPARE(texts[kCancelledColumn], "Write");
        QCOMPARE(texts[kMountPointColumn], "/mnt/usb");
        QCOMPARE(texts[kErrorColumn], QString());
        // A failed cycle's rates are no result.
        const QStringList failed = TableTexts(SampleRecord());
        // The error decides this, not the figures: the same record without it shows 381.5 for the
        // write rate, and an empty cell for the read rate.
        QCOMPARE(failed[kWriteRateColumn], "Failed");
        QCOMPARE(failed[kReadRateColumn], "Failed");
        QCOMPARE(failed[kErrorColumn], SampleRecord().error);
    }
};

// Supplies main() and runs the slots of the class. As the class with Q_OBJECT is declared in a
// .cpp, the code moc makes for it is included below, where the class is complete.
QTEST_MAIN(ResultsTest)
#include "results_test.moc"
