#include "cycle_record_of.h"

#include "platform/mount_table.h"

#include <QFile>

results::CycleRecord StartedCycle(const QDateTime& started, int cycle, const QByteArray& directory,
                                  const test_cycle::DiskTest& test) {
    const platform::MountEntry volume = platform::MountHolding(directory.toStdString());
    results::CycleRecord record;
    record.timestamp = started;
    record.cycle = cycle;
    record.directory = QFile::decodeName(directory);
    record.volume = {QFile::decodeName(QByteArray::fromStdString(volume.mountPoint)),
                     QFile::decodeName(QByteArray::fromStdString(volume.fileSystem)),
                     QFile::decodeName(QByteArray::fromStdString(volume.device))};
    record.bufferBytes = test.BufferSize;
    return record;
}

void AddFigures(results::CycleRecord& record, const test_cycle::DiskTest& test, bool cancelTaken) {
    // A phase that never began has no profile, and its time is still the last cycle's.
    constexpr double kSecondsPerDay = 24 * 60 * 60;
    const bool wrote = !test.WriteProfile.Points().empty();
    const bool read = !test.ReadProfile.Points().empty();
    record.bytesWritten = test.BytesWritten;
    record.writeSeconds = wrote ? test.WriteTime * kSecondsPerDay : 0;
    record.bytesRead = test.BytesRead;
    record.readSeconds = read ? test.ReadTime * kSecondsPerDay : 0;
    // The cycle clears Cancelled after the write phase, so a cancel still set now was taken
    // while reading; one taken as a phase ended anyway shortened nothing.
    const bool limited = test.WriteLimit > 0 && test.BytesWritten >= test.WriteLimit;
    record.writeCancelled = cancelTaken && !test.Cancelled && !limited;
    record.readCancelled = test.Cancelled && test.BytesRead < test.BytesWritten;
    record.writeProfile = test.WriteProfile.Points();
    record.readProfile = test.ReadProfile.Points();
}
