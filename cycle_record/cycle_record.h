#pragma once

#include "test_cycle/rate_profile.h"
#include "test_cycle/read_check.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

namespace cycle_record {

// The volume that held the directory under test, as the mount table gave it.
struct VolumeRecord {
    QByteArray mountPoint; // bytes, as the system names it
    QString fileSystem;
    QString device;
    QString drive;         // the drive under it, as the volume selector names it; empty: none
    qint64 driveBytes = 0; // the drive's size; 0: not known
};

// What one test cycle measured: what the command line prints as a JSON line, and what the
// window's history keeps in the same form. A phase the cycle did not reach has no profile;
// every phase that reported ends its profile with the point of its figures.
struct CycleRecord {
    QString host;         // the machine's name
    QDateTime timestamp;  // UTC, at the cycle's start
    int cycle = 1;        // its place in its run of cycles, from 1
    QByteArray directory; // absolute, bytes as the system names it
    VolumeRecord volume;
    int bufferBytes = 0;
    qint64 sizeLimit = 0; // bytes after which the write phase ends; 0: none
    qint64 bytesWritten = 0;
    double writeSeconds = 0;
    bool writeCancelled = false;
    bool writeLimited = false; // ended by sizeLimit
    qint64 bytesRead = 0;
    double readSeconds = 0;
    bool readCancelled = false;
    std::vector<test_cycle::ProfilePoint> writeProfile;
    std::vector<test_cycle::ProfilePoint> readProfile;
    // What the read phase's compare found; nothing checked where the phase was not reached.
    test_cycle::ReadBackFigures readBack;
    // The failure's message as the user reads it; empty when the cycle ran to its end.
    QString error;
    QString errorStep;   // the step that failed ("create", "write", ...); empty: not known
    int errorNumber = 0; // the system's error number behind the failure; 0: none

    bool WriteReported() const { return !writeProfile.empty(); }
    bool ReadReported() const { return !readProfile.empty(); }
    // Whether anything was compared, so that readBack.Lost() says something.
    bool ReadBackCompared() const { return readBack.checked > 0 || readBack.unreadable > 0; }
};

} // namespace cycle_record
