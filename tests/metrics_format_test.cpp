#include "cycle_record/record_metrics.h"
#include "support/sample_record.h"
#include "volumes/child_process.h"

#include <QStandardPaths>
#include <QtTest>

#include <cerrno>
#include <stdexcept>

// The metrics file as the format's own checker reads it, after a cycle that ran to its end and
// after failures of each kind: the failure's info gauge must not make the file one that
// node_exporter refuses, whatever its labels hold.
class MetricsFormatTest : public QObject {
    Q_OBJECT

private slots:
    void checkerTakesTheFile_data() {
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("errorNumber");
        QTest::newRow("ran to its end") << false << QString() << 0;
        QTest::newRow("create, file exists") << true << QString("create") << EEXIST;
        QTest::newRow("write, I/O error") << true << QString("write") << EIO;
        QTest::newRow("flush, no space") << true << QString("flush") << ENOSPC;
        QTest::newRow("read, I/O error") << true << QString("read") << EIO;
        QTest::newRow("verify, no errno") << true << QString("verify") << 0;
        QTest::newRow("outside the steps") << true << QString() << 0;
    }
    void checkerTakesTheFile() {
        QFETCH(bool, failed);
        QFETCH(QString, step);
        QFETCH(int, errorNumber);
        const QString promtool = QStandardPaths::findExecutable("promtool");
        if (promtool.isEmpty())
            QSKIP("promtool (Debian: prometheus) is not installed; scripts/install-deps.sh "
                  "--tests installs it");
        cycle_record::CycleRecord record = SampleRecord();
        if (!failed)
            record.error.clear();
        record.errorStep = step;
        record.errorNumber = errorNumber;
        const QByteArray text = cycle_record::MetricsText(record, QDateTime::currentDateTimeUtc());
        QCOMPARE(text.contains("testdiskspeed_cycle_failure_info{"), failed);

        QTemporaryDir dir;
        QFile file(dir.filePath("testdiskspeed.prom"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        file.close();
        try {
            // Silent when the file is clean: a lint finding is printed and fails it too.
            QCOMPARE(RunProgram({"sh", "-c", "exec \"$0\" check metrics <\"$1\"",
                                 promtool.toStdString(), file.fileName().toStdString()}),
                     std::string());
        } catch (const std::runtime_error& refused) {
            QFAIL(refused.what());
        }
    }
};

QTEST_APPLESS_MAIN(MetricsFormatTest)
#include "metrics_format_test.moc"
