/*
 * Renders one cycle as text for Prometheus. MetricsText makes the labels common to the gauges
 * once, hands them to a Writer and then adds gauge after gauge, whose order in the code is their
 * order in the text. Whether a gauge appears is decided by its value: helpers return nullopt for a
 * figure that does not apply, and the Writer then skips it together with its description.
 */
#include "record_metrics.h"

#include "rate.h"

#include <QString>

#include <optional>

namespace cycle_record {
// Converting to text and back replaces invalid bytes first. The loop can then go byte by byte,
// since the bytes of a longer UTF-8 character are never equal to a backslash, a quote or a
// newline.
QByteArray LabelValue(const QByteArray& bytes) {
    QByteArray value;
    for (const char c : QString::fromUtf8(bytes).toUtf8()) {
        if (c == '\\' || c == '"')
            value += '\\';
        // A real newline becomes a backslash and the letter n, as it would otherwise end the
        // sample's line. The input a"b becomes a\"b by the branch above.
        if (c == '\n')
            value += "\\n";
        else
            value += c;
    }
    return value;
}

namespace {

// The closing brace must stay the last character, because Writer::Gauge inserts an extra label
// just before it.
QByteArray Labels(const CycleRecord& record) {
    return "{mountpoint=\"" + LabelValue(record.volume.mountPoint) + "\",device=\"" +
           LabelValue(record.volume.device.toUtf8()) + "\",fstype=\"" +
           LabelValue(record.volume.fileSystem.toUtf8()) + "\",buffer_bytes=\"" +
           QByteArray::number(record.bufferBytes) + "\"}";
}

// Shortest text that reads back as the same double.
QByteArray Number(double value) {
    return QByteArray::number(value, 'g', 17);
}

// Collects the text of the gauges, which share one set of labels.
class Writer {
public:
    explicit Writer(QByteArray labels) : labels_(std::move(labels)) {}

    // extraLabel: one more label, such as drive="SanDisk Ultra", or nothing.
    void Gauge(const char* name, const char* help, const std::optional<QByteArray>& value,
               const QByteArray& extraLabel = {}) {
        // Nothing at all is written without a value, so no HELP or TYPE line is left standing
        // without its sample.
        if (!value)
            return;
        QByteArray labels = labels_;
        // The position is that of the closing brace: {a="1"} with the extra label b="2" becomes
        // {a="1",b="2"}. The extra text goes in as it is, so its values must have been through
        // LabelValue.
        if (!extraLabel.isEmpty())
            labels.insert(labels.size() - 1, "," + extraLabel);
        text_ += QByteArray("# HELP testdiskspeed_") + name + ' ' + help + '\n';
        text_ += QByteArray("# TYPE testdiskspeed_") + name + " gauge\n";
        text_ += QByteArray("testdiskspeed_") + name + labels + ' ' + *value + '\n';
    }

    const QByteArray& Text() const { return text_; }

private:
    QByteArray labels_;
    QByteArray text_;
};

// A rate needs both a phase that was reached and time that passed; dividing by 0 seconds would
// give no usable figure.
std::optional<QByteArray> Rate(bool reported, qint64 bytes, double seconds) {
    if (!reported || seconds <= 0)
        return std::nullopt;
    return Number(RateOf(bytes, seconds, 1));
}

// The value is already computed when this is called, so the condition decides only whether it is
// shown, not whether it is worked out.
std::optional<QByteArray> IfReported(bool reported, const QByteArray& value) {
    return reported ? std::optional<QByteArray>(value) : std::nullopt;
}

} // namespace

QByteArray MetricsText(const CycleRecord& record, const QDateTime& ended) {
    Writer writer(Labels(record));
    const bool wrote = record.WriteReported();
    const bool read = record.ReadReported();
    writer.Gauge("write_bytes_per_second", "Rate of the last cycle's write phase.",
                 Rate(wrote, record.bytesWritten, record.writeSeconds));
    writer.Gauge("read_bytes_per_second", "Rate of the last cycle's read phase.",
                 Rate(read, record.bytesRead, record.readSeconds));
    writer.Gauge("written_bytes", "Bytes the last cycle wrote.",
                 IfReported(wrote, QByteArray::number(record.bytesWritten)));
    writer.Gauge("read_bytes", "Bytes the last cycle read back.",
                 IfReported(read, QByteArray::number(record.bytesRead)));
    writer.Gauge("wrong_bytes", "Bytes the last cycle read back that were not as written.",
                 IfReported(read, QByteArray::number(record.readBack.Wrong())));
    writer.Gauge("unreadable_bytes", "Bytes the last cycle could not read back at all.",
                 IfReported(read, QByteArray::number(record.readBack.unreadable)));
    writer.Gauge("write_duration_seconds", "Elapsed time of the last cycle's write phase.",
                 IfReported(wrote, Number(record.writeSeconds)));
    writer.Gauge("read_duration_seconds", "Elapsed time of the last cycle's read phase.",
                 IfReported(read, Number(record.readSeconds)));
    const VolumeRecord& volume = record.volume;
    // The value carries no information here; the label does. With no drive name, the label built
    // below is discarded along with the gauge.
    writer.Gauge("drive_info", "The drive under the volume, by name; always 1.",
                 IfReported(!volume.drive.isEmpty(), "1"),
                 "drive=\"" + LabelValue(volume.drive.toUtf8()) + "\"");
    writer.Gauge("drive_bytes", "The size of the drive under the volume.",
                 IfReported(volume.driveBytes > 0, QByteArray::number(volume.driveBytes)));
    // Written after a failure too, unlike the phases' figures, so success and failure can be told
    // apart in the text of each cycle.
    writer.Gauge("cycle_success", "1 when the last cycle ran to its end, 0 when it failed.",
                 QByteArray(record.error.isEmpty() ? "1" : "0"));
    // The failure's kind as labels of an info gauge, so that a fleet sorts its failures by
    // step and errno without the message; absent after a cycle that ran to its end.
    writer.Gauge(
        "cycle_failure_info",
        "The step of the last cycle that failed and the system's error number behind "
        "it, empty where none; always 1, present only after a failure.",
        IfReported(!record.error.isEmpty(), "1"),
        "phase=\"" + LabelValue(record.errorStep.toUtf8()) + "\",errno=\"" +
            (record.errorNumber != 0 ? QByteArray::number(record.errorNumber) : QByteArray()) +
            "\"");
    writer.Gauge("cycle_number", "The last cycle's number in its run, from 1.",
                 QByteArray::number(record.cycle));
    // Converting to double before dividing keeps the milliseconds: 1500 ms gives 1.5, where whole
    // numbers would give 1.
    writer.Gauge("cycle_end_timestamp_seconds", "When the last cycle ended, as a Unix time.",
                 Number(static_cast<double>(ended.toMSecsSinceEpoch()) / 1000));
    return writer.Text();
}

} // namespace cycle_record
