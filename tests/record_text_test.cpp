#include "cycle_record/record_json.h"
#include "history/record_text.h"
#include "support/sample_record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

QLocale Grouping() {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

// A cycle's texts in the history's table and its CSV, beside its JSON line's fields.
class RecordTextTest : public QObject {
    Q_OBJECT

private slots:
    // The compare's figures as fields of their own; no estimate and no wrong byte are nulls, and
    // a line written before every byte was compared reads back as a cycle that compared nothing.
    void readBackFields() {
        cycle_record::CycleRecord record = SampleRecord();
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

        record.readBack = {};
        record.readBack.checked = 4096;
        object = QJsonDocument::fromJson(cycle_record::JsonLine(record)).object();
        QCOMPARE(object["bytes_wrong"].toInteger(-1), 0);
        for (const char* name : {"first_wrong_byte", "last_wrong_byte", "kept_bytes_estimate"})
            QVERIFY2(object[name].isNull(), name);
        QCOMPARE(object["wrong_ranges"].toArray().size(), 0);
        QCOMPARE(history::TableTexts(record)[history::kLostColumn], "0 B");

        for (const char* name :
             {"bytes_checked", "bytes_wrong", "bytes_misplaced", "bytes_damaged",
              "first_wrong_byte", "last_wrong_byte", "kept_bytes_estimate", "wrong_ranges"})
            object.remove(name);
        const auto earlier = cycle_record::RecordFromJsonLine(QJsonDocument(object).toJson());
        QVERIFY(earlier);
        QCOMPARE(earlier->readBack.checked, 0);
        QCOMPARE(earlier->readBack.firstWrong, -1);
        QVERIFY(earlier->readBack.ranges.Ranges().empty());
        QCOMPARE(history::TableTexts(*earlier)[history::kLostColumn], QString());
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
        QCOMPARE(history::TableTexts(*back)[history::kDirectoryColumn], directoryText);
    }

    // Figures in full and quoted where they hold a comma or a quote, so that a spreadsheet
    // reads them back as they were; after the JSON lines' fields, the table's figures under
    // names that say their units.
    void csv() {
        QVERIFY(history::CsvHeader().startsWith(
            "timestamp,cycle,directory,mount_point,filesystem,device,"));
        QVERIFY(history::CsvHeader().endsWith(
            ",bytes_wrong,bytes_misplaced,bytes_damaged,first_wrong_byte,last_wrong_byte,"
            "kept_bytes_estimate,bytes_unreadable,first_unreadable_byte,error,"
            "write_mib_per_sec,read_mib_per_sec,buffer_size,written_size,read_size,lost_size\r\n"));
        // Each column up to the error is named as its JSON field.
        const QJsonObject object =
            QJsonDocument::fromJson(cycle_record::JsonLine(SampleRecord())).object();
        const QList<QByteArray> names = history::CsvHeader().trimmed().split(',');
        for (const QByteArray& name : names.mid(0, names.indexOf("error") + 1))
            QVERIFY2(object.contains(QString(name)) ||
                         object["volume"].toObject().contains(QString(name)),
                     name.constData());
        QCOMPARE(history::CsvLine(SampleRecord()),
                 QByteArray("2024-05-06T07:08:09.123Z,3,\"/mnt/usb/a, \"\"quoted\"\" dir\","
                            "/mnt/usb,vfat,/dev/sdb1,524288,5000000000,12.5,390625,true,4096,"
                            "0,,false,4096,3,0,3,100,300,,8192,4096,"
                            "Could not read file: /mnt/usb/x: Input/output error,"
                            "381.4697265625,,512 KiB,4.66 GiB,4 KiB,8 KiB\r\n"));
    }

    // A text that a spreadsheet would take for a formula is written to be read as text: a
    // volume mounted from "=cmd|' /C calc'!A0" does not run anything where its CSV is opened.
    // Figures are left as they are.
    void csvFormulas_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("=") << "=cmd|' /C calc'!A0" << QByteArray("'=cmd|' /C calc'!A0");
        QTest::newRow("+") << "+1+1" << QByteArray("'+1+1");
        QTest::newRow("-") << "-2+3" << QByteArray("'-2+3");
        QTest::newRow("@") << "@SUM(A1)" << QByteArray("'@SUM(A1)");
        QTest::newRow("a tab") << "\t=1" << QByteArray("'\t=1");
        QTest::newRow("a carriage return") << "\r=1" << QByteArray("\"'\r=1\"");
        QTest::newRow("a comma too: quoted after the apostrophe")
            << "=1,2" << QByteArray("\"'=1,2\"");
        QTest::newRow("inside: as it is") << "/dev/a=b" << QByteArray("/dev/a=b");
    }
    void csvFormulas() {
        QFETCH(QString, text);
        QFETCH(QByteArray, field);
        cycle_record::CycleRecord record = SampleRecord();
        record.directory = text.toUtf8();
        record.volume = {text.toUtf8(), text, text, text, 0};
        record.error = text;
        const QByteArray line = history::CsvLine(record);
        QCOMPARE(line.count(field), 5);
        QVERIFY(line.contains(
            ",524288,5000000000,12.5,390625,true,4096,0,,false,4096,3,0,3,100,300,,8192,4096,"));
    }

    void tableTexts() {
        using namespace history;
        cycle_record::CycleRecord ran = SampleRecord();
        ran.error.clear();
        const QStringList texts = TableTexts(ran);
        QCOMPARE(texts.size(), TableTitles().size());
        QCOMPARE(TableTitles()[kWriteRateColumn], "Write (MiB/s)");
        QCOMPARE(TableTitles()[kReadRateColumn], "Read (MiB/s)");
        // Sizes a person reads, with the exact bytes in the tool tip, digits grouped whatever
        // the locale.
        QCOMPARE(texts[kBufferColumn], "512 KiB");
        QCOMPARE(texts[kWrittenColumn], "4" + QLocale().decimalPoint() + "66 GiB");
        QCOMPARE(texts[kReadColumn], "4 KiB");
        QString digits = TableToolTip(ran, kWrittenColumn, texts[kWrittenColumn]);
        QVERIFY2(digits.remove(QLocale().groupSeparator()) == "5000000000 bytes",
                 qPrintable(TableToolTip(ran, kWrittenColumn, texts[kWrittenColumn])));
        // MiB/s, as the graph has it: 5e9 bytes in 12.5 s.
        QCOMPARE(texts[kWriteRateColumn], QLocale().toString(381.5, 'f', 1));
        QCOMPARE(texts[kReadRateColumn], QString()); // no time: no rate
        // Wrong, and not read at all.
        QCOMPARE(texts[kLostColumn], "8 KiB");
        QCOMPARE(TableToolTip(ran, kLostColumn, texts[kLostColumn]),
                 "8" + Grouping().groupSeparator() + "195 bytes");
        QCOMPARE(texts[kCancelledColumn], "Write");
        QCOMPARE(texts[kMountPointColumn], "/mnt/usb");
        QCOMPARE(TableToolTip(ran, kDirectoryColumn, texts[kDirectoryColumn]),
                 texts[kDirectoryColumn]);
        QCOMPARE(texts[kErrorColumn], QString());
        QCOMPARE(TableToolTip(ran, kStartColumn, texts[kStartColumn]), texts[kStartColumn]);
    }

    // The phase that failed reads "Failed", and its message is whole in the tool tip; a phase
    // that finished before it keeps its figure; one never reached is empty.
    void failedPhase_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("readReported");
        QTest::addColumn<bool>("writeFailed");
        QTest::addColumn<bool>("readFailed");
        QTest::newRow("ran") << "" << true << false << false;
        QTest::newRow("create") << "create" << false << true << false;
        QTest::newRow("write") << "write" << false << true << false;
        QTest::newRow("flush") << "flush" << false << true << false;
        QTest::newRow("reopening") << "open" << false << false << true;
        QTest::newRow("read") << "read" << true << false << true;
        QTest::newRow("compare") << "verify" << true << false << true;
        // The history keeps no step: its message's fixed text says, else the phase reached.
        QTest::newRow("kept: reopening") << "kept: Could not open file: " << false << false << true;
        QTest::newRow("kept: read") << "kept: Could not read file: " << false << false << true;
        QTest::newRow("kept: create") << "kept: Could not create file: " << true << true << false;
        QTest::newRow("kept: remove") << "kept: Could not remove file: " << false << true << false;
        QTest::newRow("kept: write") << "kept: Could not write file: " << true << true << false;
        QTest::newRow("kept: another message, the read reached")
            << "kept: Out of memory" << true << false << true;
        QTest::newRow("kept: another message, the write alone")
            << "kept: Out of memory" << false << true << false;
    }
    void failedPhase() {
        using namespace history;
        QFETCH(QString, step);
        QFETCH(bool, readReported);
        QFETCH(bool, writeFailed);
        QFETCH(bool, readFailed);
        cycle_record::CycleRecord record = SampleRecord();
        record.errorStep = step;
        if (step.startsWith("kept: ")) {
            record.errorStep.clear();
            record.error = step.mid(6) + "/mnt/usb/x: Input/output error";
        }
        if (!writeFailed && !readFailed)
            record.error.clear();
        // The history's rows come without their profiles.
        record.readProfile.clear();
        record.readSeconds = readReported ? 0.5 : 0;
        record.bytesRead = readReported ? 4096 : 0;
        const QStringList texts = TableTexts(record);
        const QString write = QLocale().toString(381.5, 'f', 1);
        const QString read = writeFailed    ? QString()
                             : readFailed   ? QStringLiteral("Failed")
                             : readReported ? QLocale().toString(0.008, 'f', 3)
                                            : QString();
        QCOMPARE(texts[kWriteRateColumn], writeFailed ? QStringLiteral("Failed") : write);
        QCOMPARE(texts[kReadRateColumn], read);
        for (const int column : {kWriteRateColumn, kReadRateColumn})
            QCOMPARE(TableToolTip(record, column, texts[column]),
                     texts[column] == "Failed" ? record.error : QString());
        QCOMPARE(TableToolTip(record, kErrorColumn, texts[kErrorColumn]), record.error);
    }
};

QTEST_MAIN(RecordTextTest)
#include "record_text_test.moc"
