/*
 * Maps a cycle's summary to a row of the database and back. One table of columns yields the SQL
 * text for selecting, creating and upgrading, while BindSummary and SummaryAt go through the same
 * columns by position, with no names to check them. A new column therefore needs a line at the end
 * of the table, of BindSummary and of SummaryAt, all in the same place. A slip in one of them puts
 * values under the wrong columns without an error.
 */
#include "record_row.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <iterator>

namespace history {
namespace {

// The type carries its constraints as well, since name and type are pasted together into SQL. For
// a column with a later version, SQLite adds NOT NULL to an existing table only with a default
// that is not null.
struct Column {
    const char* name;
    const char* type;
    int since = 1; // the history's schema version that added it
};

// One place for the summary's columns: their order here is that of BindSummary and SummaryAt.
// A column added later comes last, where adding it to an earlier history puts it, with a
// default that says nothing was counted: for the rows from before, and for those that a program
// of an earlier version, which names only its own columns, still adds.
constexpr Column kColumns[] = {
    {"started_ms", "INTEGER NOT NULL"},
    {"cycle", "INTEGER NOT NULL"},
    {"directory", "BLOB NOT NULL"},
    {"mount_point", "BLOB NOT NULL"},
    {"filesystem", "TEXT NOT NULL"},
    {"device", "TEXT NOT NULL"},
    {"buffer_bytes", "INTEGER NOT NULL"},
    {"size_limit_bytes", "INTEGER NOT NULL"},
    {"bytes_written", "INTEGER NOT NULL"},
    {"write_seconds", "REAL NOT NULL"},
    {"write_cancelled", "INTEGER NOT NULL"},
    {"write_limited", "INTEGER NOT NULL"},
    {"bytes_read", "INTEGER NOT NULL"},
    {"read_seconds", "REAL NOT NULL"},
    {"read_cancelled", "INTEGER NOT NULL"},
    {"error", "TEXT NOT NULL"},
    {"bytes_checked", "INTEGER NOT NULL"},
    {"bytes_misplaced", "INTEGER NOT NULL"},
    {"bytes_damaged", "INTEGER NOT NULL"},
    {"first_wrong_byte", "INTEGER NOT NULL"},
    {"last_wrong_byte", "INTEGER NOT NULL"},
    {"kept_bytes_estimate", "INTEGER NOT NULL"},
    {"drive", "TEXT NOT NULL"},
    {"drive_bytes", "INTEGER NOT NULL"},
    {"bytes_unreadable", "INTEGER NOT NULL DEFAULT 0", 2},
    {"first_unreadable_byte", "INTEGER NOT NULL DEFAULT -1", 2},
};

// A byte string as SQLite keeps it: an empty one is a blob, not a null.
QVariant Blob(const QByteArray& bytes) {
    // Qt binds a null QByteArray as an SQL NULL, which a NOT NULL column refuses, so the whole row
    // would fail to be written. The null strings in BindSummary are replaced for the same reason;
    // either comes back empty rather than null.
    return bytes.isNull() ? QVariant(QByteArray("")) : QVariant(bytes);
}

} // namespace

QString SummaryColumns() {
    QStringList names;
    for (const Column& column : kColumns)
        names << column.name;
    return names.join(", ");
}

// Tells where the columns after the summary begin: with 26 columns and the summary read from
// column 1, the next one is 27.
int SummaryColumnCount() {
    return static_cast<int>(std::size(kColumns));
}

// Holds the columns of every version, so a new table needs no upgrade. SQLite numbers the id
// itself when an insert leaves it out.
QString SummaryColumnDefinitions() {
    QStringList definitions{"id INTEGER PRIMARY KEY"};
    for (const Column& column : kColumns)
        definitions << QString("%1 %2").arg(column.name, column.type);
    return definitions.join(", ");
}

// Version 2 gives the two columns for unreadable data, a version that added nothing an empty list.
// One definition per entry, because SQLite's ALTER TABLE adds one column at a time.
QStringList SummaryColumnsAddedIn(int version) {
    QStringList definitions;
    for (const Column& column : kColumns)
        if (column.since == version)
            definitions << QString("%1 %2").arg(column.name, column.type);
    return definitions;
}

// Adds values by position, after those already bound, so anything the statement places before the
// summary must be bound first. The time is stored as milliseconds since the epoch, which does not
// depend on the time zone.
void BindSummary(QSqlQuery& query, const cycle_record::CycleRecord& record) {
    query.addBindValue(record.timestamp.toMSecsSinceEpoch());
    query.addBindValue(record.cycle);
    query.addBindValue(Blob(record.directory));
    query.addBindValue(Blob(record.volume.mountPoint));
    query.addBindValue(record.volume.fileSystem.isNull() ? QString("") : record.volume.fileSystem);
    query.addBindValue(record.volume.device.isNull() ? QString("") : record.volume.device);
    query.addBindValue(record.bufferBytes);
    query.addBindValue(record.sizeLimit);
    query.addBindValue(record.bytesWritten);
    query.addBindValue(record.writeSeconds);
    query.addBindValue(record.writeCancelled);
    query.addBindValue(record.writeLimited);
    query.addBindValue(record.bytesRead);
    query.addBindValue(record.readSeconds);
    query.addBindValue(record.readCancelled);
    query.addBindValue(record.error.isNull() ? QString("") : record.error);
    const test_cycle::ReadBackFigures& readBack = record.readBack;
    query.addBindValue(qint64(readBack.checked));
    query.addBindValue(qint64(readBack.misplaced));
    query.addBindValue(qint64(readBack.damaged));
    query.addBindValue(qint64(readBack.firstWrong));
    query.addBindValue(qint64(readBack.lastWrong));
    query.addBindValue(qint64(readBack.keptEstimate));
    // The drive belongs to the volume but is bound here, after the figures read back, because its
    // columns come there in the table.
    query.addBindValue(record.volume.drive.isNull() ? QString("") : record.volume.drive);
    query.addBindValue(record.volume.driveBytes);
    query.addBindValue(qint64(readBack.unreadable));
    query.addBindValue(qint64(readBack.firstUnreadable));
}

// Each call of next takes the following column, so the order of these statements is the mapping:
// moving or leaving out one shifts all that come after it. The query must already stand on a row
// and is not moved. Fields with no column, such as errorStep, keep their defaults, so code that
// shows stored cycles has to do without them.
cycle_record::CycleRecord SummaryAt(const QSqlQuery& query, int first) {
    int at = first;
    const auto next = [&] {
        return query.value(at++);
    };
    cycle_record::CycleRecord record;
    record.timestamp = QDateTime::fromMSecsSinceEpoch(next().toLongLong(), Qt::UTC);
    record.cycle = next().toInt();
    record.directory = next().toByteArray();
    record.volume.mountPoint = next().toByteArray();
    record.volume.fileSystem = next().toString();
    record.volume.device = next().toString();
    record.bufferBytes = next().toInt();
    record.sizeLimit = next().toLongLong();
    record.bytesWritten = next().toLongLong();
    record.writeSeconds = next().toDouble();
    record.writeCancelled = next().toBool();
    record.writeLimited = next().toBool();
    record.bytesRead = next().toLongLong();
    record.readSeconds = next().toDouble();
    record.readCancelled = next().toBool();
    record.error = next().toString();
    test_cycle::ReadBackFigures& readBack = record.readBack;
    readBack.checked = next().toLongLong();
    readBack.misplaced = next().toLongLong();
    readBack.damaged = next().toLongLong();
    readBack.firstWrong = next().toLongLong();
    readBack.lastWrong = next().toLongLong();
    readBack.keptEstimate = next().toLongLong();
    record.volume.drive = next().toString();
    record.volume.driveBytes = next().toLongLong();
    readBack.unreadable = next().toLongLong();
    readBack.firstUnreadable = next().toLongLong();
    return record;
}

} // namespace history
