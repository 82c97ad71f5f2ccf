/*
 * Turns a cycle into text twice over: as cells and tooltips of a table, and as lines of a CSV
 * file. The table follows the locale and the installed translations; the CSV keeps fixed names, a
 * decimal point and UTC, so that programs can read it anywhere. Each form pairs its headings with
 * its values by position alone, so the two lists of a form must change together. Both leave a
 * field empty where there is no figure, rather than showing a zero.
 */
#include "record_text.h"

#include "test_cycle/size_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace history {
namespace {

QLocale Grouping() {
    // Clears the option in case the default locale was set to leave out the separators.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale;
}

// In a context of its own: "Read" here is the phase, where a column title's "Read" is what
// was read.
QString CancelledText(const cycle_record::CycleRecord& record) {
    if (record.writeCancelled && record.readCancelled)
        return QCoreApplication::translate("RecordCancelled", "Write, read");
    if (record.writeCancelled)
        return QCoreApplication::translate("RecordCancelled", "Write");
    if (record.readCancelled)
        return QCoreApplication::translate("RecordCancelled", "Read");
    return QCoreApplication::translate("RecordCancelled", "No");
}

// What a phase's rate cell says when the cycle failed in it.
QString FailedText() {
    // TableToolTip compares a cell's text with this one to recognise a failed phase, so both must
    // come from here.
    return QCoreApplication::translate("RecordText", "Failed");
}

// A size in the locale's decimal point.
QString Size(qint64 bytes) {
    // Replaces the point SizeText writes, giving a comma in a German locale. ReadableFields calls
    // SizeText directly, to keep the CSV free of the locale.
    return QString::fromStdString(test_cycle::SizeText(bytes))
        .replace('.', QLocale().decimalPoint());
}

// The bytes that did not come back as written, wrong or not read at all; nothing where nothing
// was compared.
QString LostText(const cycle_record::CycleRecord& record) {
    return record.ReadBackCompared() ? Size(record.readBack.Lost()) : QString();
}

// Which phase a failed cycle failed in. Its step says; the history keeps none, but the
// cycle's messages start with a fixed text of their step; a message of neither kind, after
// the phase that moved something last.
bool FailedWriting(const cycle_record::CycleRecord& record) {
    if (record.error.isEmpty())
        return false;
    const QString& step = record.errorStep;
    // A known step settles it: any step other than these three counts as reading.
    if (!step.isEmpty())
        return step == QLatin1String("create") || step == QLatin1String("write") ||
               step == QLatin1String("flush");
    for (const char* reading : {"Could not open file: ", "Could not read file: "})
        if (record.error.startsWith(QLatin1String(reading)))
            return false;
    for (const char* writing :
         {"Could not create file: ", "Could not remove file: ", "Could not write file: "})
        if (record.error.startsWith(QLatin1String(writing)))
            return true;
    // With a message of neither kind, any trace of reading means the write was over: 4096 bytes
    // read puts the failure in the read phase, while no report, no time and no bytes puts it in
    // the write phase.
    return !(record.ReadReported() || record.readSeconds > 0 || record.bytesRead > 0);
}

QString WriteRateText(const cycle_record::CycleRecord& record) {
    return FailedWriting(record) ? FailedText()
                                 : MebibytesPerSecondText(record.bytesWritten, record.writeSeconds);
}

QString ReadRateText(const cycle_record::CycleRecord& record) {
    if (FailedWriting(record))
        return {};
    // Together with WriteRateText this marks exactly one of the two rate cells of a failed cycle.
    // A failed write leaves the read cell empty; a failed read leaves the write rate standing.
    return record.error.isEmpty() ? MebibytesPerSecondText(record.bytesRead, record.readSeconds)
                                  : FailedText();
}

QString BytesText(qint64 bytes) {
    return QCoreApplication::translate("RecordText", "%1 bytes").arg(Grouping().toString(bytes));
}

// An offset or an estimate, empty where there is none.
QString Optional(qint64 value, qint64 none) {
    // The mark for none differs by field: offsets use -1, because 0 is a real offset, and the
    // estimate uses 0.
    return value == none ? QString() : QString::number(value);
}

QString Figure(double value) {
    // The fewest digits that read back as the same double, with a point in any locale: 0.1 stays
    // 0.1.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Per second in units of divisor bytes; empty when no time passed.
QString CsvRate(qint64 bytes, double seconds, double divisor) {
    // 1048576 bytes in 2 seconds give 512 with a divisor of 1024, and 0.5 with 1024 * 1024.
    return seconds > 0 ? Figure(static_cast<double>(bytes) / divisor / seconds) : QString();
}

QString CsvField(const QString& text) {
    // Blanks at either end are quoted too, since some readers trim bare fields. A quote inside is
    // doubled: a"b becomes "a""b".
    if (!text.contains(QRegularExpression(QStringLiteral("[,\"\r\n]"))) && text.trimmed() == text)
        return text;
    QString quoted = text;
    quoted.replace('"', QStringLiteral("\"\""));
    return '"' + quoted + '"';
}

// Text that a spreadsheet would take for a formula (or, after a tab or a carriage return, for
// one after its blank) is given a leading apostrophe, so that it is read as the text it is.
QString CsvText(const QString& text) {
    // For text fields only; a number such as -1 must not pass through here, or it would become
    // text. It comes before CsvField, so the apostrophe lands inside any quotes.
    if (!text.isEmpty() && QLatin1String("=+-@\t\r").contains(text.front()))
        return '\'' + text;
    return text;
}

// The table's figures in the units their column names say, after the JSON lines' fields, so
// that what reads those by their place reads them as before.
QStringList ReadableFields(const cycle_record::CycleRecord& record) {
    const auto size = [](qint64 bytes) {
        return QString::fromStdString(test_cycle::SizeText(bytes));
    };
    return {CsvRate(record.bytesWritten, record.writeSeconds, 1024 * 1024),
            CsvRate(record.bytesRead, record.readSeconds, 1024 * 1024),
            size(record.bufferBytes),
            size(record.bytesWritten),
            size(record.bytesRead),
            record.ReadBackCompared() ? size(record.readBack.Lost()) : QString()};
}

QString Boolean(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QStringList TableTitles() {
    // The order is that of TableTexts and of the column constants, which TableToolTip and
    // IsFigureColumn go by.
    return {QCoreApplication::translate("RecordText", "Date and time"),
            QCoreApplication::translate("RecordText", "Buffer"),
            QCoreApplication::translate("RecordText", "Write (MiB/s)"),
            QCoreApplication::translate("RecordText", "Read (MiB/s)"),
            QCoreApplication::translate("RecordText", "Written"),
            QCoreApplication::translate("RecordText", "Read"),
            QCoreApplication::translate("RecordText", "Lost"),
            QCoreApplication::translate("RecordText", "Cancelled"),
            QCoreApplication::translate("RecordText", "Mount point"),
            QCoreApplication::translate("RecordText", "Directory"),
            QCoreApplication::translate("RecordText", "File system"),
            QCoreApplication::translate("RecordText", "Device"),
            QCoreApplication::translate("RecordText", "Error")};
}

bool IsFigureColumn(int column) {
    // Relies on the figure columns standing side by side; a text column put between them would
    // count as a figure.
    return column >= kBufferColumn && column <= kLostColumn;
}

QString MebibytesPerSecondText(qint64 bytes, double seconds) {
    // Written as a negation so that a NaN is turned away along with zero and negative times.
    if (!(seconds > 0))
        return {};
    // 200 MiB in 1.6 seconds show as 125.0, in 8 seconds as 25.00 and in 400 seconds as 0.500,
    // with the locale's decimal point.
    const double rate = static_cast<double>(bytes) / (1024 * 1024) / seconds;
    // Three figures at least, however slow the volume.
    return Grouping().toString(rate, 'f', rate >= 100 ? 1 : rate >= 1 ? 2 : 3);
}

QStringList TableTexts(const cycle_record::CycleRecord& record) {
    // Local time here, though SummaryAt gives UTC; year first, so the texts sort by time.
    return {record.timestamp.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            Size(record.bufferBytes),
            WriteRateText(record),
            ReadRateText(record),
            Size(record.bytesWritten),
            Size(record.bytesRead),
            LostText(record),
            CancelledText(record),
            QFile::decodeName(record.volume.mountPoint),
            QFile::decodeName(record.directory),
            record.volume.fileSystem,
            record.volume.device,
            record.error};
}

QString TableToolTip(const cycle_record::CycleRecord& record, int column, const QString& text) {
    const bool failed = !record.error.isEmpty();
    // The reason for a failure shows on the start, on the error and on the rate cell that says so.
    // Other cells keep their own tooltip: exact bytes for a rounded size, none for a rate, and the
    // cell's own text for the rest.
    if (failed && (column == kStartColumn || column == kErrorColumn || text == FailedText()))
        return record.error;
    switch (column) {
    case kBufferColumn:
        return BytesText(record.bufferBytes);
    case kWrittenColumn:
        return BytesText(record.bytesWritten);
    case kReadColumn:
        return BytesText(record.bytesRead);
    case kLostColumn:
        return record.ReadBackCompared() ? BytesText(record.readBack.Lost()) : QString();
    case kWriteRateColumn:
    case kReadRateColumn:
        return {};
    default:
        return text;
    }
}

QByteArray CsvHeader() {
    // Not translated, since programs look columns up by these names. There are 31: 25 from
    // CsvLine's own list, then the six of ReadableFields. The kb columns count 1024 bytes to the
    // unit.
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
                             "error",
                             "write_mib_per_sec",
                             "read_mib_per_sec",
                             "buffer_size",
                             "written_size",
                             "read_size",
                             "lost_size"};
    return (header.join(',') + "\r\n").toUtf8();
}

QByteArray CsvLine(const cycle_record::CycleRecord& record) {
    // The raw figures go out without grouping, so no separator can be taken for a comma between
    // fields.
    QStringList fields{record.timestamp.toUTC().toString(Qt::ISODateWithMs),
                       QString::number(record.cycle),
                       CsvText(QFile::decodeName(record.directory)),
                       CsvText(QFile::decodeName(record.volume.mountPoint)),
                       CsvText(record.volume.fileSystem),
                       CsvText(record.volume.device),
                       QString::number(record.bufferBytes),
                       QString::number(record.bytesWritten),
                       Figure(record.writeSeconds),
                       CsvRate(record.bytesWritten, record.writeSeconds, 1024),
                       Boolean(record.writeCancelled),
                       QString::number(record.bytesRead),
                       Figure(record.readSeconds),
                       CsvRate(record.bytesRead, record.readSeconds, 1024),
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
    fields << ReadableFields(record);
    QStringList quoted;
    // Quoting comes last and covers every field, so a comma in a directory's name cannot shift the
    // columns after it.
    for (const QString& field : fields)
        quoted << CsvField(field);
    return (quoted.join(',') + "\r\n").toUtf8();
}

} // namespace history
