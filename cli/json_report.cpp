#include "json_report.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace cli {
namespace {

long double Seconds(double days) {
    return static_cast<long double>(days) * 24 * 60 * 60;
}

QJsonValue KilobytesPerSecond(std::int64_t bytes, double days) {
    const long double seconds = Seconds(days);
    if (seconds == 0)
        return QJsonValue::Null;
    return static_cast<double>(static_cast<long double>(bytes) * 0.0009765625L / seconds);
}

QJsonValue Bytes(std::int64_t bytes) {
    return static_cast<qint64>(bytes);
}

} // namespace

QByteArray JsonReportLine(const CycleFigures& figures) {
    const QJsonObject object{
        {"directory", QString::fromStdString(figures.directory)},
        {"buffer_bytes", figures.bufferBytes},
        {"size_limit_bytes", figures.sizeLimit > 0 ? Bytes(figures.sizeLimit) : QJsonValue::Null},
        {"bytes_written", Bytes(figures.bytesWritten)},
        {"write_seconds", static_cast<double>(Seconds(figures.writeDays))},
        {"write_kb_per_sec", KilobytesPerSecond(figures.bytesWritten, figures.writeDays)},
        {"write_cancelled", figures.writeCancelled},
        {"write_limited", figures.writeLimited},
        {"bytes_read", Bytes(figures.bytesRead)},
        {"read_seconds", static_cast<double>(Seconds(figures.readDays))},
        {"read_kb_per_sec", KilobytesPerSecond(figures.bytesRead, figures.readDays)},
        {"read_cancelled", figures.readCancelled},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace cli
