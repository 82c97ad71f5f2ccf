/*
 * Turns a cycle's record into one line of JSON and reads such a line back. JsonLine assembles the
 * object from small helpers for names, phases and the compare's figures, and RecordFromJsonLine
 * undoes them with matching readers, so a key or a null's meaning changed on one side must change
 * on the other. Reading is strict about the timestamp, byte counts, profiles and encoded names,
 * where a bad value rejects the whole line; elsewhere a missing or mistyped value falls back to a
 * default. The rates, the total of wrong bytes and the program's version are written but not read
 * back.
 */
#include "record_json.h"

#include "rate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>

namespace cycle_record {
namespace {

// JSON has no infinity or NaN, which a division by 0 seconds would give, so such a rate becomes
// null. With 1048576 bytes in 2 seconds, unit 1024 gives 512 and unit 1 gives 524288.
QJsonValue Rate(qint64 bytes, double seconds, long double unit) {
    if (seconds <= 0)
        return QJsonValue::Null;
    return RateOf(bytes, seconds, unit);
}

// The pair's order carries its meaning: seconds first, bytes second, as ProfileFrom takes them
// apart by position.
QJsonArray ProfileArray(const std::vector<test_cycle::ProfilePoint>& points) {
    QJsonArray array;
    for (const test_cycle::ProfilePoint& point : points)
        array.append(QJsonArray{point.seconds, static_cast<qint64>(point.bytes)});
    return array;
}

// An absent profile and a broken one are told apart: the first gives an empty vector, the second
// nullopt, on which the caller drops the line.
std::optional<std::vector<test_cycle::ProfilePoint>> ProfileFrom(const QJsonValue& value) {
    std::vector<test_cycle::ProfilePoint> points;
    // AddPhase writes null for a phase not reached, and a line may lack the key altogether; both
    // count as no points.
    if (value.isUndefined() || value.isNull())
        return points;
    if (!value.isArray())
        return std::nullopt;
    for (const QJsonValue& entry : value.toArray()) {
        // An entry that is no array turns into an empty one here, and so fails the size check
        // below.
        const QJsonArray pair = entry.toArray();
        if (pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble())
            return std::nullopt;
        // toInteger gives -1 for a number that is not whole, so [0.5, 10.5] is refused just as
        // [0.5, -3] is.
        const qint64 bytes = pair[1].toInteger(-1);
        if (bytes < 0)
            return std::nullopt;
        points.push_back({pair[0].toDouble(), bytes});
    }
    return points;
}

// A phase's figures under its prefix, or nulls for a phase the cycle did not reach.
void AddPhase(QJsonObject& object, const QString& phase, const QString& bytesKey, bool reported,
              qint64 bytes, double seconds, bool cancelled,
              const std::vector<test_cycle::ProfilePoint>& profile) {
    // The keys are inserted whether or not the phase was reached; only their values turn to null,
    // so lines keep the same set of phase keys.
    const auto value = [reported](const QJsonValue& figure) {
        return reported ? figure : QJsonValue(QJsonValue::Null);
    };
    // The byte count's key is passed in whole because it does not follow the prefix: the write
    // phase has write_seconds but bytes_written.
    object.insert(bytesKey, value(bytes));
    object.insert(phase + "_seconds", value(seconds));
    object.insert(phase + "_kb_per_sec", value(Rate(bytes, seconds, 1024)));
    object.insert(phase + "_bytes_per_sec", value(Rate(bytes, seconds, 1)));
    object.insert(phase + "_cancelled", value(cancelled));
    object.insert(phase + "_profile", value(ProfileArray(profile)));
}

// A name as readable text; when the text cannot give its bytes back (a name that is not UTF-8),
// the bytes too, in base64 under key + "_bytes".
void InsertName(QJsonObject& object, const QString& key, const QByteArray& name) {
    // fromUtf8 puts U+FFFD where bytes are not UTF-8. A name with the single byte FF therefore
    // comes back from toUtf8 as the three bytes EF BF BD, the comparison below fails, and the
    // base64 is added.
    const QString text = QString::fromUtf8(name);
    object.insert(key, text);
    if (text.toUtf8() != name)
        object.insert(key + "_bytes", QString::fromLatin1(name.toBase64()));
}

// The bytes of a name that InsertName wrote; nothing when its base64 is none.
std::optional<QByteArray> NameFrom(const QJsonObject& object, const QString& key) {
    const QJsonValue bytes = object[key + "_bytes"];
    // InsertName leaves this key out when the text alone gives the bytes back, so its absence
    // means that the text can be used as it is.
    if (bytes.isUndefined())
        return object[key].toString().toUtf8();
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        bytes.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The type has to be checked as well as the decoding: a value that is no string reads as empty
    // text, which decodes without error to an empty name.
    if (!bytes.isString() || !decoded)
        return std::nullopt;
    return decoded.decoded;
}

// The ends are exclusive, as RangesFrom expects when it asks for an end above the start.
QJsonArray RangesArray(const test_cycle::WrongRanges& ranges) {
    QJsonArray array;
    for (const test_cycle::FileRange& range : ranges.Ranges())
        array.append(QJsonArray{static_cast<qint64>(range.start), static_cast<qint64>(range.end)});
    return array;
}

// The [start, end] pairs of an array; a pair that is no stretch of a file is left out.
test_cycle::WrongRanges RangesFrom(const QJsonValue& value) {
    test_cycle::WrongRanges ranges;
    for (const QJsonValue& entry : value.toArray()) {
        const QJsonArray pair = entry.toArray();
        // On an array that is too short, the const index gives an undefined value, which toInteger
        // turns into -1, so reading before the size check does no harm. [0, 512] is kept, while
        // [512, 512] and [512] are left out.
        const qint64 start = pair[0].toInteger(-1), end = pair[1].toInteger(-1);
        if (pair.size() == 2 && start >= 0 && end > start)
            ranges.Add(start, end);
    }
    return ranges;
}

// What the read phase's compare found, or nulls for a read phase not reached. An offset or an
// estimate that there is none of is null.
void AddReadBack(QJsonObject& object, bool reported, const test_cycle::ReadBackFigures& figures) {
    const auto value = [reported](const QJsonValue& figure) {
        return reported ? figure : QJsonValue(QJsonValue::Null);
    };
    // none is the value by which the figures say that there is nothing to tell: -1 for an offset,
    // since 0 is a real position in the file, and 0 for the estimate.
    const auto some = [&](qint64 figure, qint64 none) {
        return value(figure == none ? QJsonValue() : QJsonValue(figure));
    };
    object.insert("bytes_checked", value(static_cast<qint64>(figures.checked)));
    // Computed from the figures when the line is written. ReadBackFrom does not read it back, but
    // restores the kinds of wrong bytes themselves.
    object.insert("bytes_wrong", value(static_cast<qint64>(figures.Wrong())));
    object.insert("bytes_misplaced", value(static_cast<qint64>(figures.misplaced)));
    object.insert("bytes_damaged", value(static_cast<qint64>(figures.damaged)));
    object.insert("first_wrong_byte", some(figures.firstWrong, -1));
    object.insert("last_wrong_byte", some(figures.lastWrong, -1));
    object.insert("kept_bytes_estimate", some(figures.keptEstimate, 0));
    object.insert("wrong_ranges", value(RangesArray(figures.ranges)));
    object.insert("bytes_unreadable", value(static_cast<qint64>(figures.unreadable)));
    object.insert("first_unreadable_byte", some(figures.firstUnreadable, -1));
    object.insert("unreadable_ranges", value(RangesArray(figures.unreadableRanges)));
}

// The compare's figures of a line; none where it has none, as a line of a cycle that did not
// read, or one written before every byte was compared or before what could not be read was
// counted apart.
test_cycle::ReadBackFigures ReadBackFrom(const QJsonObject& object) {
    test_cycle::ReadBackFigures figures;
    // Counts that are null, missing or negative become 0, so a damaged figure here does not cost
    // the whole line, unlike the phases' byte counts.
    figures.checked = std::max<qint64>(0, object["bytes_checked"].toInteger());
    figures.misplaced = std::max<qint64>(0, object["bytes_misplaced"].toInteger());
    figures.damaged = std::max<qint64>(0, object["bytes_damaged"].toInteger());
    // The default of -1 undoes the null that AddReadBack writes for an offset there is none of.
    figures.firstWrong = object["first_wrong_byte"].toInteger(-1);
    figures.lastWrong = object["last_wrong_byte"].toInteger(-1);
    figures.keptEstimate = std::max<qint64>(0, object["kept_bytes_estimate"].toInteger());
    figures.ranges = RangesFrom(object["wrong_ranges"]);
    figures.unreadable = std::max<qint64>(0, object["bytes_unreadable"].toInteger());
    figures.firstUnreadable = object["first_unreadable_byte"].toInteger(-1);
    figures.unreadableRanges = RangesFrom(object["unreadable_ranges"]);
    return figures;
}

// A byte count, 0 for a phase not reached; nothing when it is neither.
std::optional<qint64> BytesFrom(const QJsonValue& value) {
    // Null is a phase not reached and counts as 0 bytes. A missing key is undefined, not null, so
    // it falls through to -1 and gives nothing.
    if (value.isNull())
        return 0;
    const qint64 bytes = value.toInteger(-1);
    return bytes < 0 ? std::nullopt : std::optional<qint64>(bytes);
}

} // namespace

QByteArray JsonLine(const CycleRecord& record) {
    // Unknown values go out as null instead of as an empty string or 0: the drive's name, its size
    // and, further down, the size limit. Reading turns null back into the same empty string or 0.
    QJsonObject volume{
        {"filesystem", record.volume.fileSystem},
        {"device", record.volume.device},
        {"drive", record.volume.drive.isEmpty() ? QJsonValue() : QJsonValue(record.volume.drive)},
        {"drive_bytes",
         record.volume.driveBytes > 0 ? QJsonValue(record.volume.driveBytes) : QJsonValue()},
    };
    InsertName(volume, "mount_point", record.volume.mountPoint);
    QJsonObject object{
        {"version", TESTDISKSPEED_VERSION},
        {"host", record.host},
        {"timestamp", record.timestamp.toUTC().toString(Qt::ISODateWithMs)},
        {"cycle", record.cycle},
        {"volume", volume},
        {"buffer_bytes", record.bufferBytes},
        {"size_limit_bytes", record.sizeLimit > 0 ? QJsonValue(record.sizeLimit) : QJsonValue()},
        {"write_limited", record.WriteReported() ? QJsonValue(record.writeLimited) : QJsonValue()},
    };
    InsertName(object, "directory", record.directory);
    // The profile and figures are passed even for a phase not reached; AddPhase then replaces them
    // with nulls.
    AddPhase(object, "write", "bytes_written", record.WriteReported(), record.bytesWritten,
             record.writeSeconds, record.writeCancelled, record.writeProfile);
    AddPhase(object, "read", "bytes_read", record.ReadReported(), record.bytesRead,
             record.readSeconds, record.readCancelled, record.readProfile);
    AddReadBack(object, record.ReadReported(), record.readBack);
    // The three error keys are present only after a failure, so a reader can tell a failed cycle
    // by the error key alone.
    if (!record.error.isEmpty()) {
        object.insert("error", record.error);
        object.insert("error_phase",
                      record.errorStep.isEmpty() ? QJsonValue() : QJsonValue(record.errorStep));
        object.insert("error_errno",
                      record.errorNumber != 0 ? QJsonValue(record.errorNumber) : QJsonValue());
    }
    // Compact output has no line breaks of its own, and one inside a string is escaped, so the
    // newline added here is the only one and lines can be appended to each other.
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
    const std::optional<qint64> written = BytesFrom(object["bytes_written"]);
    const std::optional<qint64> read = BytesFrom(object["bytes_read"]);
    auto writeProfile = ProfileFrom(object["write_profile"]);
    auto readProfile = ProfileFrom(object["read_profile"]);
    const QJsonObject volume = object["volume"].toObject();
    std::optional<QByteArray> directory = NameFrom(object, "directory");
    std::optional<QByteArray> mountPoint = NameFrom(volume, "mount_point");
    // The optionals are checked together before one of them is dereferenced or moved from below. A
    // missing volume does not fail here: it reads as an empty object, with an empty mount point.
    if (!record.timestamp.isValid() || !written || !read || !writeProfile || !readProfile ||
        !directory || !mountPoint)
        return std::nullopt;
    // A timestamp written with another offset is brought to UTC as well: 12:00+02:00 becomes
    // 10:00.
    record.timestamp = record.timestamp.toUTC();
    record.bytesWritten = *written;
    record.bytesRead = *read;
    record.writeProfile = std::move(*writeProfile);
    record.readProfile = std::move(*readProfile);

    // A line without a cycle number counts as the first cycle of its run.
    record.cycle = object["cycle"].toInt(1);
    record.volume = {std::move(*mountPoint), volume["filesystem"].toString(),
                     volume["device"].toString(), volume["drive"].toString(),
                     volume["drive_bytes"].toInteger()};
    record.directory = std::move(*directory);
    record.bufferBytes = object["buffer_bytes"].toInt();
    record.sizeLimit = object["size_limit_bytes"].toInteger();
    record.writeSeconds = object["write_seconds"].toDouble();
    record.writeCancelled = object["write_cancelled"].toBool();
    // Null, written for a write phase not reached, reads as false here, as it does for the
    // cancelled flags.
    record.writeLimited = object["write_limited"].toBool();
    record.readSeconds = object["read_seconds"].toDouble();
    record.readCancelled = object["read_cancelled"].toBool();
    record.readBack = ReadBackFrom(object);
    record.error = object["error"].toString();
    record.errorStep = object["error_phase"].toString();
    record.errorNumber = object["error_errno"].toInt();
    record.host = object["host"].toString();
    return record;
}

} // namespace cycle_record
