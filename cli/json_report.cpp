/*
 * Turns the figures of one cycle into a single line of JSON. JsonReportLine fills in what belongs
 * to the cycle as a whole, then AddPhase adds the write group and the read group under one key
 * scheme. A phase that was not reported keeps its keys with null values, so the lines differ in
 * their keys only by the error.
 */
#include "json_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace cli {
namespace {

long double Seconds(double days) {
    return static_cast<long double>(days) * 24 * 60 * 60;
}

// The unit scales bytes before the division: 1048576 bytes in 2 seconds give 512 with a unit of
// 1/1024, and 524288 with a unit of 1.
QJsonValue PerSecond(std::int64_t bytes, double days, long double unit) {
    const long double seconds = Seconds(days);
    // JSON has no infinity or NaN, which a division by zero would produce.
    if (seconds == 0)
        return QJsonValue::Null;
    return static_cast<double>(static_cast<long double>(bytes) * unit / seconds);
}

QJsonValue Bytes(std::int64_t bytes) {
    // std::int64_t can be another type than qint64 (long against long long), which would leave the
    // choice of QJsonValue constructor ambiguous without the cast.
    return static_cast<qint64>(bytes);
}

// Names are bytes; what is not UTF-8 shows as U+FFFD.
QJsonValue Text(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

// Each point becomes a pair, seconds first and bytes second; no points give an empty array, not
// null.
QJsonArray Profile(const std::vector<test_cycle::ProfilePoint>& points) {
    QJsonArray array;
    for (const test_cycle::ProfilePoint& point : points)
        array.append(QJsonArray{point.seconds, Bytes(point.bytes)});
    return array;
}

// The figures of one phase under its prefix, or nulls for a phase the cycle did not reach.
void AddPhase(QJsonObject& object, const QString& phase, const QString& bytesKey, bool reported,
              std::int64_t bytes, double days,
              const std::vector<test_cycle::ProfilePoint>& profile) {
    // The figure is computed before this is called, so it must be computable from an unreached
    // phase's defaults too.
    const auto value = [reported](const QJsonValue& figure) {
        return reported ? figure : QJsonValue(QJsonValue::Null);
    };
    object.insert(bytesKey, value(Bytes(bytes)));
    object.insert(phase + "_seconds", value(static_cast<double>(Seconds(days))));
    object.insert(phase + "_kb_per_sec", value(PerSecond(bytes, days, 0.0009765625L)));
    object.insert(phase + "_bytes_per_sec", value(PerSecond(bytes, days, 1)));
    object.insert(phase + "_profile", value(Profile(profile)));
}

} // namespace

QByteArray JsonReportLine(const CycleFigures& figures) {
    QJsonObject object{
        {"version", TESTDISKSPEED_VERSION},
        {"timestamp", figures.started.toUTC().toString(Qt::ISODateWithMs)},
        {"cycle", figures.cycle},
        {"directory", Text(figures.directory)},
        {"volume", QJsonObject{{"mount_point", Text(figures.volume.mountPoint)},
                               {"filesystem", Text(figures.volume.fileSystem)},
                               {"device", Text(figures.volume.device)}}},
        {"buffer_bytes", figures.bufferBytes},
        {"size_limit_bytes", figures.sizeLimit > 0 ? Bytes(figures.sizeLimit) : QJsonValue::Null},
        {"write_cancelled",
         figures.writeReported ? QJsonValue(figures.writeCancelled) : QJsonValue::Null},
        {"write_limited",
         figures.writeReported ? QJsonValue(figures.writeLimited) : QJsonValue::Null},
        {"read_cancelled",
         figures.readReported ? QJsonValue(figures.readCancelled) : QJsonValue::Null},
    };
    AddPhase(object, "write", "bytes_written", figures.writeReported, figures.bytesWritten,
             figures.writeDays, figures.writeProfile);
    AddPhase(object, "read", "bytes_read", figures.readReported, figures.bytesRead,
             figures.readDays, figures.readProfile);
    // The key is present only for a cycle that failed, so a reader can test for it.
    if (figures.error)
        object.insert("error", Text(*figures.error));
    // Compact output has no line breaks of its own, so the newline added here is what separates
    // one object from the next.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace cli
