#include "cycle_record/record_json.h"
#include "results/axis_scale.h"
#include "results/history_file.h"
#include "results/rate_series.h"
#include "results/record_text.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cerrno>

#include <cmath>
#include <sys/stat.h>

using cycle_record::CycleRecord;
using test_cycle::ProfilePoint;
using Profile = std::vector<ProfilePoint>;

Q_DECLARE_METATYPE(Profile)

namespace {

cycle_record::CycleRecord SampleRecord() {
    cycle_record::CycleRecord record;
    record.timestamp = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123), Qt::UTC);
    record.cycle = 3;
    record.directory = "/mnt/usb/a, \"quoted\" dir";
    record.volume = {"/mnt/usb", "vfat", "/dev/sdb1", "SanDisk Ultra", 32010928128};
    record.bufferBytes = 512 * 1024;
    record.bytesWritten = 5'000'000'000;
    record.writeSeconds = 12.5;
    record.writeCancelled = true;
    record.bytesRead = 4096;
    record.readSeconds = 0;
    record.writeProfile = {{0.25, 1 << 20}, {12.5, 5'000'000'000}};
    record.readProfile = {{0, 4096}};
    record.error = "Could not read file: /mnt/usb/x: Input/output error";
    record.errorStep = "read";
    record.errorNumber = EIO;
    record.host = "lab-7";
    return record;
}

QString Mode(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return "missing";
    return QString::number(status.st_mode & 07777, 8);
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
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<QVector<double>>("rates"); // bytes per second, one per segment
        QTest::newRow("none") << Profile{} << QVector<double>{};
        QTest::newRow("a single transfer") << Profile{{0.5, 4096}} << QVector<double>{8192};
        QTest::newRow("a single transfer, its flush after it")
            << Profile{{0.5, 4096}, {1.0, 4096}} << QVector<double>{4096};
        QTest::newRow("steady") << Profile{{1, 100}, {2, 200}, {3, 300}}
                                << QVector<double>{100, 100, 100};
        QTest::newRow("slowing") << Profile{{1, 400}, {2, 500}} << QVector<double>{400, 100};
        QTest::newRow("a point that took no time: its bytes go to the next")
            << Profile{{1, 100}, {1, 200}, {2, 300}} << QVector<double>{100, 200};
        QTest::newRow("the last point took no time: its bytes go to the one before")
            << Profile{{1, 100}, {1, 200}} << QVector<double>{200};
        QTest::newRow("the first point took no time")
            << Profile{{0, 100}, {1, 100}} << QVector<double>{100};
        QTest::newRow("no time at all") << Profile{{0, 4096}, {0, 4096}} << QVector<double>{};
        QTest::newRow("nothing moved") << Profile{{0.5, 0}, {1, 0}} << QVector<double>{};
        QTest::newRow("time before the first byte")
            << Profile{{1, 0}, {2, 100}} << QVector<double>{50};
    }
    void rateSegments() {
        QFETCH(Profile, profile);
        QFETCH(QVector<double>, rates);
        const auto segments = results::RateSegments(profile);
        QVector<double> got;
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
        QTest::newRow("the last point's") << Profile{{1, 300}, {4, 1000}} << 250.0;
    }
    void averages() {
        QFETCH(Profile, profile);
        QFETCH(double, average);
        const auto got = results::AverageBytesPerSecond(profile);
        QCOMPARE(got.value_or(-1), average);
    }

    void scales_data() {
        QTest::addColumn<QString>("axis");
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("top");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("decimals");
        constexpr double KiB = 1024, MiB = KiB * KiB, GiB = MiB * KiB;
        QTest::newRow("rate: nothing") << "rate" << 0.0 << "KB/sec" << 1.0 << 5 << 2;
        QTest::newRow("rate: 2.5 MB/s") << "rate" << 2560 * KiB << "KB/sec" << 3000.0 << 4 << 0;
        QTest::newRow("rate: just under the switch")
            << "rate" << 9999 * KiB << "KB/sec" << 10000.0 << 6 << 0;
        QTest::newRow("rate: at the switch") << "rate" << 10000 * KiB << "MB/sec" << 10.0 << 6 << 0;
        QTest::newRow("rate: 1.7 GB/s") << "rate" << 1740 * MiB << "MB/sec" << 2000.0 << 5 << 0;
        QTest::newRow("rate: 0.3 KB/sec") << "rate" << 0.3 * KiB << "KB/sec" << 0.3 << 4 << 1;
        QTest::newRow("file: 64 KiB") << "file" << 64 * KiB << "MiB" << 0.08 << 5 << 2;
        QTest::newRow("file: 4 MiB, a round figure") << "file" << 4 * MiB << "MiB" << 4.0 << 5 << 0;
        QTest::newRow("file: 700 MiB") << "file" << 700 * MiB << "MiB" << 800.0 << 5 << 0;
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
        QVERIFY(qFuzzyCompare(scale.top, top));
        QCOMPARE(scale.ticks, ticks);
        QCOMPARE(scale.decimals, decimals);
        QVERIFY(scale.top * scale.divisor >= bytes * (1 - 1e-12));
        // Every tick a round value at the decimals shown.
        const double step = scale.top / (scale.ticks - 1);
        const double shown = std::pow(10.0, scale.decimals);
        QVERIFY(std::abs(step * shown - std::round(step * shown)) < 1e-6);
    }

    void recordSurvivesItsLine() {
        const cycle_record::CycleRecord record = SampleRecord();
        const QByteArray line = cycle_record::JsonLine(record);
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
        QCOMPARE(back->writeProfile.size(), record.writeProfile.size());
        QCOMPARE(back->writeProfile.back().bytes, record.writeProfile.back().bytes);
        QCOMPARE(back->writeProfile.front().seconds, record.writeProfile.front().seconds);
        QCOMPARE(back->readProfile.size(), record.readProfile.size());
    }

    // A name is readable text; one that is not UTF-8 also has its bytes beside it, in base64,
    // and comes back as those bytes.
    void namesSurviveTheirLine_data() {
        QTest::addColumn<QByteArray>("directory");
        QTest::addColumn<QByteArray>("mountPoint");
        QTest::addColumn<QString>("directoryText");
        QTest::newRow("UTF-8") << QByteArray("/mnt/usb/caf\xc3\xa9") << QByteArray("/mnt/usb")
                               << QString("/mnt/usb/caf\u00e9");
        QTest::newRow("a directory that is not UTF-8")
            << QByteArray("/mnt/usb/\xe9t\xe9") << QByteArray("/mnt/usb")
            << QString("/mnt/usb/\ufffdt\ufffd");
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
        const auto bytesOf = [](const QJsonObject& in, const char* key) {
            return in.contains(key) ? QByteArray::fromBase64(in[key].toString().toLatin1())
                                    : QByteArray();
        };
        const bool directoryUtf8 = QString::fromUtf8(directory).toUtf8() == directory;
        const bool mountPointUtf8 = QString::fromUtf8(mountPoint).toUtf8() == mountPoint;
        QCOMPARE(bytesOf(object, "directory_bytes"), directoryUtf8 ? QByteArray() : directory);
        QCOMPARE(bytesOf(volume, "mount_point_bytes"), mountPointUtf8 ? QByteArray() : mountPoint);
        const auto back = cycle_record::RecordFromJsonLine(line);
        QVERIFY(back);
        QCOMPARE(back->directory, directory);
        QCOMPARE(back->volume.mountPoint, mountPoint);
        // Shown with replacement characters.
        QCOMPARE(results::TableTexts(*back)[1], directoryText);
    }

    // A cycle that failed before a phase reported writes that phase as nulls, as the command
    // line does, and such a line still reads back as the failed cycle it was.
    void phaseNotReachedSurvivesItsLine() {
        cycle_record::CycleRecord record = SampleRecord();
        record.readProfile.clear();
        record.bytesRead = 0;
        const QByteArray line = cycle_record::JsonLine(record);
        QVERIFY(QJsonDocument::fromJson(line).object()["bytes_read"].isNull());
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
        for (const char* name :
             {"version", "timestamp", "cycle", "volume", "directory", "buffer_bytes",
              "bytes_written", "write_seconds", "write_kb_per_sec", "write_bytes_per_sec",
              "write_cancelled", "bytes_read", "read_seconds", "read_kb_per_sec",
              "read_bytes_per_sec", "read_cancelled", "write_profile", "read_profile", "error"})
            QVERIFY2(object.contains(name), name);
        QCOMPARE(object["timestamp"].toString(), "2024-05-06T07:08:09.123Z");
        QCOMPARE(object["volume"].toObject()["filesystem"].toString(), "vfat");
        QCOMPARE(object["write_kb_per_sec"].toDouble(), 5e9 / 1024 / 12.5);
        QVERIFY(object["read_kb_per_sec"].isNull());
        QCOMPARE(object["write_profile"].toArray()[1].toArray()[1].toInteger(), 5'000'000'000);
        cycle_record::CycleRecord ran = SampleRecord();
        ran.error.clear();
        QVERIFY(!QJsonDocument::fromJson(cycle_record::JsonLine(ran)).object().contains("error"));
    }

    void damagedLines_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("cut off") << cycle_record::JsonLine(SampleRecord()).left(60);
        QTest::newRow("not JSON") << QByteArray("hello");
        QTest::newRow("not an object") << QByteArray("[1, 2]");
        QTest::newRow("no timestamp") << QByteArray(R"({"bytes_written":1,"bytes_read":1})");
        QTest::newRow("a bad timestamp")
            << QByteArray(R"({"timestamp":"yesterday","bytes_written":1,"bytes_read":1})");
        QTest::newRow("a byte count that is text")
            << QByteArray(R"({"timestamp":"2024-05-06T07:08:09Z","bytes_written":"1",)"
                          R"("bytes_read":1})");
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

    // The history folders are made private, and a last line left without its newline (a
    // write cut short) stays a line of its own: the line added after it is not lost with it.
    void appendKeepsEveryLine() {
        QTemporaryDir state;
        const QString path = state.filePath("a/b/results.jsonl");
        QCOMPARE(results::AppendToHistory(path, cycle_record::JsonLine(SampleRecord())), QString());
        QCOMPARE(Mode(state.filePath("a")), "700");
        QCOMPARE(Mode(state.filePath("a/b")), "700");
        QCOMPARE(Mode(path), "600");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            file.write("{\"cut");
        }
        QCOMPARE(results::AppendToHistory(path, cycle_record::JsonLine(SampleRecord())), QString());
        const results::HistoryContents contents = results::ReadHistory(path);
        QCOMPARE(contents.records.size(), size_t(2));
        QCOMPARE(contents.damagedLines, 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().split('\n').at(1), QByteArray("{\"cut"));
    }

    void unwritableFolder() {
        QTemporaryDir state;
        // A file where the folder should be fails the same for root, who may write anywhere.
        PutFile(state.filePath("testdiskspeed"));
        const QString path = state.filePath("testdiskspeed/results.jsonl");
        const QString problem =
            results::AppendToHistory(path, cycle_record::JsonLine(SampleRecord()));
        QVERIFY2(problem.startsWith("Could not "), qPrintable(problem));
        QVERIFY(problem.contains(state.filePath("testdiskspeed")));
        const results::HistoryContents contents = results::ReadHistory(path);
        QVERIFY(contents.records.empty());
    }

    void defaultPath_data() {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("expected");
        QTest::newRow("XDG_STATE_HOME")
            << QByteArray("/somewhere/state") << "/somewhere/state/testdiskspeed/results.jsonl";
        QTest::newRow("unset") << QByteArray()
                               << QDir::homePath() + "/.local/state/testdiskspeed/results.jsonl";
        QTest::newRow("relative: not to be used")
            << QByteArray("state")
            << QDir::homePath() + "/.local/state/testdiskspeed/results.jsonl";
    }
    void defaultPath() {
        QFETCH(QByteArray, state);
        QFETCH(QString, expected);
        const QByteArray before = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", state);
        const QString path = results::DefaultHistoryPath();
        qputenv("XDG_STATE_HOME", before);
        QCOMPARE(path, expected);
    }

    // Figures in full and quoted where they hold a comma or a quote, so that a spreadsheet
    // reads them back as they were.
    void csv() {
        const QList<QByteArray> lines = results::HistoryCsv({SampleRecord()}).split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith("timestamp,cycle,directory,mount_point,filesystem,device,"));
        QCOMPARE(lines[1],
                 QByteArray("2024-05-06T07:08:09.123Z,3,\"/mnt/usb/a, \"\"quoted\"\" dir\","
                            "/mnt/usb,vfat,/dev/sdb1,524288,5000000000,12.5,390625,true,4096,"
                            "0,,false,Could not read file: /mnt/usb/x: Input/output error\r"));
    }

    void tableTexts() {
        const QStringList texts = results::TableTexts(SampleRecord());
        QCOMPARE(texts.size(), results::TableTitles().size());
        QCOMPARE(texts[5], "512 KB");
        // Digits grouped, whatever the locale.
        QString digits = texts[6];
        QVERIFY2(digits.remove(QLocale().groupSeparator()) == "5000000000", qPrintable(texts[6]));
        QCOMPARE(texts[6].size(), 13);
        QCOMPARE(texts[8].right(2), QLocale().decimalPoint() + "0");
        QCOMPARE(texts[9], QString()); // no time: no rate
        QCOMPARE(texts[10], "Write");
        QCOMPARE(texts[11], SampleRecord().error);
    }

private:
    static void PutFile(const QString& path) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
};

QTEST_MAIN(ResultsTest)
#include "results_test.moc"
