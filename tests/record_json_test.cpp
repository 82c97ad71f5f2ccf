/*
 * Checks that a cycle record turned into one line of JSON by JsonLine comes back through
 * RecordFromJsonLine with the same values, and that lines which do not hold a proper record are
 * refused. The tests start from SampleRecord(), empty or change a few fields, then look at the
 * JSON object, the record read back, or both. Two of them are driven by tables: Qt Test calls the
 * _data slot first, then runs the slot of the same name once per row. The class has no fields, so
 * nothing carries over from one test to the next.
 */
#include "cycle_record/record_json.h"
#include "support/sample_record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Lets a test table hold a list of ranges as a column of its own.
Q_DECLARE_METATYPE(std::vector<test_cycle::FileRange>)

// A cycle as a line of JSON, as the history of an earlier version and the command line keep it.
class RecordJsonTest : public QObject {
    Q_OBJECT

private slots:
    void recordSurvivesItsLine() {
        const cycle_record::CycleRecord record = SampleRecord();
        const QByteArray line = cycle_record::JsonLine(record);
        // One newline, and that at the very end: records can then be written one after another and
        // split again by line.
        QVERIFY(line.endsWith('\n'));
        QCOMPARE(line.count('\n'), 1);
        const auto back = cycle_record::RecordFromJsonLine(line);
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
        // The sizes are compared first because a failed QCOMPARE leaves the test, so back() and
        // front() below are not reached on an empty profile. One figure from each end then stands
        // for the points.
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
        // Guards the index below: with fewer than two ranges the test ends here.
        QCOMPARE(ranges.size(), std::size_t(2));
        QCOMPARE(ranges[1].start, 299);
        QCOMPARE(ranges[1].end, 301);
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
        // The end of a range is the first byte after it, so these hold 8192 and 512 bytes, the
        // 8704 expected in the first row.
        const Ranges two{{4096, 12288}, {1 << 20, (1 << 20) + 512}};
        QTest::newRow("stretches that could not be read")
            << "now" << two << QJsonValue(8704) << QJsonValue(4096)
            << QJsonValue(
                   QJsonArray{QJsonArray{4096, 12288}, QJsonArray{1 << 20, (1 << 20) + 512}});
        // Nothing unreadable is a known count, so it is 0 and the array is empty; only the first
        // byte is null, as there is none to name.
        QTest::newRow("every byte read")
            << "now" << Ranges{} << QJsonValue(0) << QJsonValue() << QJsonValue(QJsonArray());
        // The record is still given both ranges here, yet nulls are expected: what counts is that
        // the read phase did not report.
        QTest::newRow("the read phase not reached")
            << "no read" << two << QJsonValue() << QJsonValue() << QJsonValue();
        // Undefined is what a missing key yields, and it does not compare equal to null.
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
        // Clears whatever the sample holds, so that the row alone decides these fields. -1 means
        // no such byte, and stays if the row has no ranges.
        record.readBack.unreadable = 0;
        record.readBack.firstUnreadable = -1;
        record.readBack.unreadableRanges.Clear();
        for (const test_cycle::FileRange& range : ranges) {
            record.readBack.unreadable += range.end - range.start;
            // Only the first range sets this, so a row must list its ranges in ascending order.
            if (record.readBack.firstUnreadable < 0)
                record.readBack.firstUnreadable = range.start;
            record.readBack.unreadableRanges.Add(range.start, range.end);
        }
        if (line == "no read") {
            record.readProfile.clear();
            record.bytesRead = 0;
        }
        // The object is kept changeable, since the earlier version's line is made from today's by
        // taking the three keys out.
        QJsonObject object = QJsonDocument::fromJson(cycle_record::JsonLine(record)).object();
        if (line == "earlier")
            for (const char* name :
                 {"bytes_unreadable", "first_unreadable_byte", "unreadable_ranges"})
                object.remove(name);
        // value() leaves the object as it is. On an object that is not const, operator[] would
        // insert a missing key as null, and the row expecting Undefined would fail.
        QCOMPARE(object.value("bytes_unreadable"), bytes);
        QCOMPARE(object.value("first_unreadable_byte"), first);
        QCOMPARE(object.value("unreadable_ranges"), array);
        // The wrong data's fields are its own still.
        QCOMPARE(object["bytes_wrong"], line == "no read" ? QJsonValue() : QJsonValue(3));

        // toJson() indents by default, so the reader gets the object spread over several lines
        // here, not the compact form JsonLine writes.
        const auto back = cycle_record::RecordFromJsonLine(QJsonDocument(object).toJson());
        QVERIFY(back);
        // Only a line of today's form with its read phase brings the fields back; the other rows
        // must give the defaults: 0, -1 and no ranges.
        const bool kept = line == "now";
        QCOMPARE(back->readBack.unreadable, kept ? record.readBack.unreadable : 0);
        QCOMPARE(back->readBack.firstUnreadable, kept ? record.readBack.firstUnreadable : -1);
        const auto& got = back->readBack.unreadableRanges.Ranges();
        // Equal sizes make ranges[at] valid in the loop, which does not run at all when nothing
        // was kept.
        QCOMPARE(got.size(), kept ? ranges.size() : 0);
        for (std::size_t at = 0; at < got.size(); ++at) {
            QCOMPARE(got[at].start, ranges[at].start);
            QCOMPARE(got[at].end, ranges[at].end);
        }
        // Removing the unreadable keys must not cost the sample's two wrong ranges; only a read
        // phase not reached does.
        QCOMPARE(back->readBack.ranges.Ranges().size(), line == "no read" ? 0 : 2);
    }

    // A cycle that failed before a phase reported writes that phase as nulls, as the command
    // line does, and such a line still reads back as the failed cycle it was.
    void phaseNotReachedSurvivesItsLine() {
        cycle_record::CycleRecord record = SampleRecord();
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
        // contains() also counts a key whose value is null, so read_kb_per_sec passes here
        // although it is null further down.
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
        // A KB is 1024 bytes: 5,000,000,000 / 1024 / 12.5 seconds is 390625.
        QCOMPARE(object["write_kb_per_sec"].toDouble(), 5e9 / 1024 / 12.5);
        QVERIFY(object["read_kb_per_sec"].isNull());
        // A profile point is an array with its byte count second. The count does not fit in 32
        // bits, hence toInteger(), which gives 64.
        QCOMPARE(object["write_profile"].toArray()[1].toArray()[1].toInteger(), 5'000'000'000);
        // Without an error the key is left out altogether, not written as null or as empty text.
        cycle_record::CycleRecord ran = SampleRecord();
        ran.error.clear();
        QVERIFY(!QJsonDocument::fromJson(cycle_record::JsonLine(ran)).object().contains("error"));
    }

    // From the timestamp rows on, each line is valid JSON, so it is the reader's own checks on the
    // fields that must refuse it.
    void damagedLines_data() {
        QTest::addColumn<QByteArray>("line");
        // Cutting the line at 60 bytes loses the closing brace, as a write broken off midway
        // would.
        QTest::newRow("cut off") << cycle_record::JsonLine(SampleRecord()).left(60);
        QTest::newRow("not JSON") << QByteArray("hello");
        QTest::newRow("not an object") << QByteArray("[1, 2]");
        QTest::newRow("no timestamp") << QByteArray(R"({"bytes_written":1,"bytes_read":1})");
        QTest::newRow("a bad timestamp")
            << QByteArray(R"({"timestamp":"yesterday","bytes_written":1,"bytes_read":1})");
        QTest::newRow("a byte count that is text")
            << QByteArray(R"({"timestamp":"2024-05-06T07:08:09Z","bytes_written":"1",)"
                          R"("bytes_read":1})");
        // A readable "directory" beside it does not rescue the line: % is outside the base64
        // alphabet, and the whole record is refused.
        QTest::newRow("a directory's bytes that are no base64")
            << QByteArray(R"({"timestamp":"2024-05-06T07:08:09Z","bytes_written":1,)"
                          R"("bytes_read":1,"directory":"/x","directory_bytes":"%%"})");
        QTest::newRow("a profile point of one number")
            << QByteArray(R"({"timestamp":"2024-05-06T07:08:09Z","bytes_written":1,)"
                          R"("bytes_read":1,"write_profile":[[1]]})");
    }
    // A refusal shows as an empty result, the same one the other tests rule out with QVERIFY(back)
    // before using it.
    void damagedLines() {
        QFETCH(QByteArray, line);
        QVERIFY(!cycle_record::RecordFromJsonLine(line));
    }
};

QTEST_MAIN(RecordJsonTest)
#include "record_json_test.moc"
