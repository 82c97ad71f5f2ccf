#pragma once

#include "cycle_record/cycle_record.h"

#include <cerrno>

// A cycle that holds something in every field: wrong data, then a stretch that could not be
// read, then a read error that ended the phase; a directory with a comma and quotes.
inline cycle_record::CycleRecord SampleRecord() {
    cycle_record::CycleRecord record;
    record.timestamp = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123), Qt::UTC);
    record.cycle = 3;
    record.directory = "/mnt/usb/a, \"quoted\" dir";
    record.volume = {"/mnt/usb", "vfat", "/dev/sdb1", "SanDisk Ultra", 32010928128};
    record.bufferBytes = 512 * 1024;
    record.bytesWritten = 5'000'000'000;
    record.writeSeconds = 12.5;
    record.writeCancelled = true;
    record.bytesRead = 4096;
    record.readSeconds = 0;
    record.writeProfile = {{0.25, 1 << 20}, {12.5, 5'000'000'000}};
    record.readProfile = {{0, 4096}};
    record.readBack.checked = 4096;
    record.readBack.misplaced = 0;
    record.readBack.damaged = 3;
    record.readBack.firstWrong = 100;
    record.readBack.lastWrong = 300;
    record.readBack.ranges.Add(100, 101);
    record.readBack.ranges.Add(299, 301);
    record.readBack.unreadable = 8192;
    record.readBack.firstUnreadable = 4096;
    record.readBack.unreadableError = EIO;
    record.readBack.unreadableRanges.Add(4096, 12288);
    record.error = "Could not read file: /mnt/usb/x: Input/output error";
    record.errorStep = "read";
    record.errorNumber = EIO;
    record.host = "lab-7";
    return record;
}
