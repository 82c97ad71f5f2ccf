/*
 * Turns a cycle's record into one line of JSON and reads such a line back. Writing adds rates
 * worked out from the bytes and seconds; reading passes over them, since they follow from the
 * other fields. Reading first checks what a record cannot do without (timestamp, byte counts,
 * well-formed profiles) and gives up on the whole line if one fails, while the remaining fields
 * fall back to defaults.
 */
#include "record_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace results {
namespace {

// Written into each line; RecordFromJsonLine does not look at it.
constexpr int kVersion = 1;

// A rate over no time at all is null, as the command line program writes it.
QJsonValue Rate(qint64 bytes, double seconds, double unit) {
    // Without this a zero time would divide to infinity or NaN, which JSON cannot express.
    if (seconds <= 0)
        return QJsonValue::Null;
    // The unit is the bytes in one unit of the result: 1048576 bytes in 2 seconds give 512 with
    // unit 1024 and 524288 with unit 1.
    return static_cast<double>(bytes) / unit / seconds;
}

QJsonArray ProfileArray(const std::vector<test_cycle::ProfilePoint>& points) {
    QJsonArray array;
    for (const test_cycle::ProfilePoint& point : points)
        array.append(QJsonArray{point.seconds, static_cast<qint64>(point.bytes)});
    return array;
}

// Tells two cases apart: a missing or null profile is an empty one, while a value of another type,
// or a single malformed entry, gives nothing and so rejects the line.
std::optional<std::vector<test_cycle::ProfilePoint>> ProfileFrom(const QJsonValue& value) {
    std::vector<test_cycle::ProfilePoint> points;
    if (value.isUndefined() || value.isNull())
        return points;
    if (!value.isArray())
        return std::nullopt;
    for (const QJsonValue& entry : value.toArray()) {
        // An entry that is not an array becomes an empty one here and fails the size test.
        const QJsonArray pair = entry.toArray();
        if (pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble())
            return std::nullopt;
        // A number that is not whole, such as 1.5, yields the default -1, so the one test below
        // refuses it along with negative counts.
        const qint64 bytes = pair[1].toInteger(-1);
        if (bytes < 0)
            return std::nullopt;
        points.push_back({pair[0].toDouble(), bytes});
    }
    return points;
}

} // namespace

// QJsonObject keeps its keys sorted, so the order below is not the order in the line.
QByteArray JsonLine(const CycleRecord& record) {
    QJsonObject object{
        {"version", kVersion},
        {"timestamp", record.timestamp.toUTC().toString(Qt::ISODateWithMs)},
        {"cycle", record.cycle},
        {"volume", QJsonObject{{"mount_point", record.volume.mountPoint},
                               {"filesystem", record.volume.fileSystem},
                               {"device", record.volume.device}}},
        {"directory", record.directory},
        {"buffer_bytes", record.bufferBytes},
        {"bytes_written", record.bytesWritten},
        {"write_seconds", record.writeSeconds},
        {"write_kb_per_sec", Rate(record.bytesWritten, record.writeSeconds, 1024)},
        {"write_bytes_per_sec", Rate(record.bytesWritten, record.writeSeconds, 1)},
        {"write_cancelled", record.writeCancelled},
        {"bytes_read", record.bytesRead},
        {"read_seconds", record.readSeconds},
        {"read_kb_per_sec", Rate(record.bytesRead, record.readSeconds, 1024)},
        {"read_bytes_per_sec", Rate(record.bytesRead, record.readSeconds, 1)},
        {"read_cancelled", record.readCancelled},
        {"write_profile", ProfileArray(record.writeProfile)},
        {"read_profile", ProfileArray(record.readProfile)},
    };
    if (!record.error.isEmpty())
        object.insert("error", record.error);
    // Compact output has no line breaks, and those inside strings are escaped, so the newline
    // added here is the only one.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<CycleRecord> RecordFromJsonLine(const QByteArray& line) {
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();

    CycleRecord record;
    record.timestamp = QDateTime::fromString(object["timestamp"].toString(), Qt::ISODateWithMs);
    // The default -1 makes a missing or non-numeric count fail the check below, while a real 0
    // passes.
    record.bytesWritten = object["bytes_written"].toInteger(-1);
    record.bytesRead = object["bytes_read"].toInteger(-1);
    auto writeProfile = ProfileFrom(object["write_profile"]);
    auto readProfile = ProfileFrom(object["read_profile"]);
    if (!record.timestamp.isValid() || record.bytesWritten < 0 || record.bytesRead < 0 ||
        !writeProfile || !readProfile)
        return std::nullopt;
    // Brings a time with another offset to UTC: 12:00+02:00 becomes 10:00.
    record.timestamp = record.timestamp.toUTC();
    record.writeProfile = std::move(*writeProfile);
    record.readProfile = std::move(*readProfile);

    // From here on a missing field is no failure: the cycle becomes 1, other numbers 0, flags
    // false and texts empty. JsonLine relies on this when it leaves out an empty error.
    record.cycle = object["cycle"].toInt(1);
    const QJsonObject volume = object["volume"].toObject();
    record.volume = {volume["mount_point"].toString(), volume["filesystem"].toString(),
                     volume["device"].toString()};
    record.directory = object["directory"].toString();
    record.bufferBytes = object["buffer_bytes"].toInt();
    record.writeSeconds = object["write_seconds"].toDouble();
    record.writeCancelled = object["write_cancelled"].toBool();
    record.readSeconds = object["read_seconds"].toDouble();
    record.readCancelled = object["read_cancelled"].toBool();
    record.error = object["error"].toString();
    return record;
}

} // namespace results
