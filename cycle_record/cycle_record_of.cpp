#include "cycle_record_of.h"

#include "platform/devices/drive.h"
#include "platform/devices/mount_table.h"
#include "platform/files/message_text.h"
#include "test_cycle/cycle_error.h"

#include <QFile>
#include <QSysInfo>

namespace cycle_record {
namespace {

// As the cycle gives the seconds of its profile's last point, so the two are equal.
double Seconds(double days) {
    return days * 86400;
}

QString Name(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

} // namespace

CycleRecord StartedCycle(const QDateTime& started, int cycle, const QByteArray& directory,
                         const test_cycle::TestState& test) {
    const platform::MountEntry volume = platform::MountHolding(directory.toStdString());
    const platform::Drive drive = platform::DriveOf(volume);
    CycleRecord record;
    record.host = QSysInfo::machineHostName();
    record.timestamp = started;
    record.cycle = cycle;
    record.directory = directory;
    record.volume = {QByteArray::fromStdString(volume.mountPoint), Name(volume.fileSystem),
                     Name(volume.device), Name(drive.name), drive.bytes};
    record.bufferBytes = test.BufferSize;
    record.sizeLimit = test.WriteLimit;
    return record;
}

void AddFigures(CycleRecord& record, const test_cycle::TestState& test, bool cancelTaken) {
    // A phase that never began has no profile, and its time is still the last cycle's.
    record.writeProfile = test.Figures.WriteProfile.Points();
    record.readProfile = test.Figures.ReadProfile.Points();
    record.bytesWritten = test.Figures.BytesWritten;
    record.writeSeconds = record.WriteReported() ? Seconds(test.Figures.WriteTime) : 0;
    record.bytesRead = test.Figures.BytesRead;
    record.readSeconds = record.ReadReported() ? Seconds(test.Figures.ReadTime) : 0;
    record.readBack = record.ReadReported() ? test.Figures.ReadBack : test_cycle::ReadBackFigures();
    record.writeLimited = test.WriteLimit > 0 && test.Figures.BytesWritten >= test.WriteLimit;
    // The cycle clears Cancelled after the write phase, so a cancel still set now was taken
    // while reading, unless the cycle failed before it read. One taken as a phase ended anyway
    // shortened nothing.
    const bool whileReading = record.ReadReported() && test.Figures.Cancelled;
    record.writeCancelled = cancelTaken && !whileReading && !record.writeLimited;
    record.readCancelled =
        cancelTaken && whileReading && test.Figures.BytesRead < test.Figures.BytesWritten;
}

void AddFailure(CycleRecord& record, const std::string& message) {
    record.error = QString::fromLocal8Bit(platform::MessageWithPeriod(message).c_str());
}

void AddFailure(CycleRecord& record, const platform::Error& error) {
    AddFailure(record, std::string(error.what()));
    record.errorStep = test_cycle::StepName(test_cycle::StepOf(error));
    record.errorNumber = error.SystemError();
}

} // namespace cycle_record
