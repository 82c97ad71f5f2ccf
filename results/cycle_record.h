#pragma once

#include "test_cycle/rate_profile.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace results {

// The volume that held the directory under test, as the mount table gave it.
struct VolumeRecord {
    QString mountPoint;
    QString fileSystem;
    QString device;
};

// What one test cycle measured, as the history keeps it.
struct CycleRecord {
    QDateTime timestamp; // UTC, at the cycle's start
    int cycle = 1;       // its place in the run of cycles one Run Test started, from 1
    QString directory;
    VolumeRecord volume;
    int bufferBytes = 0;
    qint64 bytesWritten = 0;
    double writeSeconds = 0;
    bool writeCancelled = false;
    qint64 bytesRead = 0;
    double readSeconds = 0;
    bool readCancelled = false;
    std::vector<test_cycle::ProfilePoint> writeProfile;
    std::vector<test_cycle::ProfilePoint> readProfile;
    QString error; // the failure's message; empty when the cycle ran to its end
};

} // namespace results
