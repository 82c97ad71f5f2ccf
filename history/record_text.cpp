#include "record_text.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace history {
namespace {

QLocale Grouping() {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale;
}

QString CancelledText(const cycle_record::CycleRecord& record) {
    if (record.writeCancelled && record.readCancelled)
        return QStringLiteral("Write, read");
    if (record.writeCancelled)
        return QStringLiteral("Write");
    if (record.readCancelled)
        return QStringLiteral("Read");
    return QStringLiteral("No");
}

// The bytes that did not come back as written, wrong or not read at all; nothing where nothing
// was compared.
QString LostText(const cycle_record::CycleRecord& record) {
    if (record.readBack.checked <= 0 && record.readBack.unreadable <= 0)
        return {};
    return Grouping().toString(static_cast<qint64>(record.readBack.Lost()));
}

// An offset or an estimate, empty where there is none.
QString Optional(qint64 value, qint64 none) {
    return value == none ? QString() : QString::number(value);
}

QString Figure(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString CsvRate(qint64 bytes, double seconds) {
    return seconds > 0 ? Figure(static_cast<double>(bytes) / 1024 / seconds) : QString();
}

QString CsvField(const QString& text) {
    if (!text.contains(QRegularExpression(QStringLiteral("[,\"\r\n]"))) && text.trimmed() == text)
        return text;
    QString quoted = text;
    quoted.replace('"', QStringLiteral("\"\""));
    return '"' + quoted + '"';
}

// Text that a spreadsheet would take for a formula (or, after a tab or a carriage return, for
// one after its blank) is given a leading apostrophe, so that it is read as the text it is.
QString CsvText(const QString& text) {
    if (!text.isEmpty() && QLatin1String("=+-@\t\r").contains(text.front()))
        return '\'' + text;
    return text;
}

QString Boolean(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QStringList TableTitles() {
    return {"Date and time", "Buffer", "Write MB/sec", "Read MB/sec", "Written",
            "Read",          "Lost",   "Cancelled",    "Mount point", "Directory",
            "File system",   "Device", "Error"};
}

bool IsFigureColumn(int column) {
    return column >= kBufferColumn && column <= kLostColumn;
}

QString MegabytesPerSecondText(qint64 bytes, double seconds) {
    if (!(seconds > 0))
        return {};
    const double rate = static_cast<double>(bytes) / (1024 * 1024) / seconds;
    // Three figures at least, however slow the volume.
    return Grouping().toString(rate, 'f', rate >= 100 ? 1 : rate >= 1 ? 2 : 3);
}

QStringList TableTexts(const cycle_record::CycleRecord& record) {
    const QLocale locale = Grouping();
    // A failed cycle's rates are no result.
    const bool failed = !record.error.isEmpty();
    return {record.timestamp.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            locale.toString(record.bufferBytes / 1024) + " KB",
            failed ? QStringLiteral("Failed")
                   : MegabytesPerSecondText(record.bytesWritten, record.writeSeconds),
            failed ? QStringLiteral("Failed")
                   : MegabytesPerSecondText(record.bytesRead, record.readSeconds),
            locale.toString(record.bytesWritten),
            locale.toString(record.bytesRead),
            LostText(record),
            CancelledText(record),
            QFile::decodeName(record.volume.mountPoint),
            QFile::decodeName(record.directory),
            record.volume.fileSystem,
            record.volume.device,
            record.error};
}

QByteArray CsvHeader() {
    const QStringList header{"timestamp",
                             "cycle",
                             "directory",
                             "mount_point",
                             "filesystem",
                             "device",
                             "buffer_bytes",
                             "bytes_written",
                             "write_seconds",
                             "write_kb_per_sec",
                             "write_cancelled",
                             "bytes_read",
                             "read_seconds",
                             "read_kb_per_sec",
                             "read_cancelled",
                             "bytes_checked",
                             "bytes_wrong",
                             "bytes_misplaced",
                             "bytes_damaged",
                             "first_wrong_byte",
                             "last_wrong_byte",
                             "kept_bytes_estimate",
                             "bytes_unreadable",
                             "first_unreadable_byte",
                             "error"};
    return (header.join(',') + "\r\n").toUtf8();
}

QByteArray CsvLine(const cycle_record::CycleRecord& record) {
    const QStringList fields{record.timestamp.toUTC().toString(Qt::ISODateWithMs),
                             QString::number(record.cycle),
                             CsvText(QFile::decodeName(record.directory)),
                             CsvText(QFile::decodeName(record.volume.mountPoint)),
                             CsvText(record.volume.fileSystem),
                             CsvText(record.volume.device),
                             QString::number(record.bufferBytes),
                             QString::number(record.bytesWritten),
                             Figure(record.writeSeconds),
                             CsvRate(record.bytesWritten, record.writeSeconds),
                             Boolean(record.writeCancelled),
                             QString::number(record.bytesRead),
                             Figure(record.readSeconds),
                             CsvRate(record.bytesRead, record.readSeconds),
                             Boolean(record.readCancelled),
                             QString::number(record.readBack.checked),
                             QString::number(record.readBack.Wrong()),
                             QString::number(record.readBack.misplaced),
                             QString::number(record.readBack.damaged),
                             Optional(record.readBack.firstWrong, -1),
                             Optional(record.readBack.lastWrong, -1),
                             Optional(record.readBack.keptEstimate, 0),
                             QString::number(record.readBack.unreadable),
                             Optional(record.readBack.firstUnreadable, -1),
                             CsvText(record.error)};
    QStringList quoted;
    for (const QString& field : fields)
        quoted << CsvField(field);
    return (quoted.join(',') + "\r\n").toUtf8();
}

} // namespace history
