#include "support/node_exporter_program.h"
#include "volumes/node_exporter.h"
#include "volumes/prometheus_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <sys/resource.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// The alerts that the server has firing, by name, each with its labels.
QMultiMap<QString, QJsonObject> Firing(const std::string& answer) {
    QMultiMap<QString, QJsonObject> firing;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(answer));
    for (const QJsonValue alert : document["data"]["alerts"].toArray()) {
        if (alert["state"] == "firing") {
            const QJsonObject labels = alert["labels"].toObject();
            firing.insert(labels["alertname"].toString(), labels);
        }
    }
    return firing;
}

} // namespace

// The shipped rules at work as an operator's Prometheus runs them: a failed cycle's metrics
// file, made by the real program, served by a real node_exporter and scraped by a real
// Prometheus, fires the failure alert with the step and errno, and nothing else.
class AlertFiringTest : public QObject {
    Q_OBJECT

private slots:
    void failedCycleFiresItsAlert() {
        const QString prometheus = QStandardPaths::findExecutable("prometheus");
        if (prometheus.isEmpty())
            QSKIP("prometheus (Debian: prometheus) is not installed; scripts/install-deps.sh "
                  "--tests installs it");
        const QString exporter = NodeExporterProgram();
        if (exporter.isEmpty())
            QSKIP("node_exporter (Debian: prometheus-node-exporter) is not installed; "
                  "scripts/install-deps.sh --tests installs it");

        // An entry of the test file's name fails the cycle as it creates the file, with EEXIST.
        QTemporaryDir volume;
        QTemporaryDir textfiles;
        QFile existing(volume.filePath("Disk Speed Test File"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        QProcess cli;
        cli.setProgram(TESTDISKSPEED_CLI);
        cli.setArguments({"--size", "1M", "--buffer", "64", "--metrics",
                          textfiles.filePath("testdiskspeed.prom"), volume.path()});
        cli.setChildProcessModifier([] {
            const rlimit limit{8 << 20, 8 << 20};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        cli.start();
        QVERIFY(cli.waitForFinished(120000));
        const QByteArray message = cli.readAllStandardError();
        QCOMPARE(cli.exitCode(), 1);
        QVERIFY2(message.contains("File exists"), message.constData());

        try {
            const NodeExporter node(exporter.toStdString(), textfiles.path().toStdString());
            const PrometheusServer server(prometheus.toStdString(), TESTDISKSPEED_RULES,
                                          node.Port());
            // A scrape and an evaluation, each every second, after the server is ready.
            std::string answer;
            QMultiMap<QString, QJsonObject> firing;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(45);
            while (!firing.contains("TestdiskspeedCycleFailed") &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                answer = server.Get("/api/v1/alerts");
                firing = Firing(answer);
            }
            QVERIFY2(firing.contains("TestdiskspeedCycleFailed"), answer.c_str());
            QCOMPARE(firing.keys(), QStringList{"TestdiskspeedCycleFailed"});
            const QJsonObject labels = firing.value("TestdiskspeedCycleFailed");
            QCOMPARE(labels["phase"].toString(), "create");
            QCOMPARE(labels["errno"].toString(), "17");
            QCOMPARE(labels["severity"].toString(), "warning");
            QCOMPARE(labels["instance"].toString(), "127.0.0.1:" + QString::number(node.Port()));
            QCOMPARE(labels["buffer_bytes"].toString(), "65536");
        } catch (const std::runtime_error& failed) {
            QFAIL(failed.what());
        }
    }
};

QTEST_GUILESS_MAIN(AlertFiringTest)
#include "alert_firing_test.moc"
