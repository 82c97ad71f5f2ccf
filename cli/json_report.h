#pragma once

#include "platform/mount_table.h"
#include "test_cycle/rate_profile.h"

#include <QByteArray>
#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// What one cycle measured, for the JSON report.
struct CycleFigures {
    int cycle = 1; // counted from 1
    QDateTime started;
    std::string directory;
    platform::MountEntry volume; // the mount holding the directory
    int bufferBytes = 0;
    std::int64_t sizeLimit = 0; // 0: none
    // A cycle that failed may not have reached a phase; its figures are then null.
    bool writeReported = true;
    std::int64_t bytesWritten = 0;
    double writeDays = 0;
    bool writeCancelled = false;
    bool writeLimited = false;
    std::vector<test_cycle::ProfilePoint> writeProfile;
    bool readReported = true;
    std::int64_t bytesRead = 0;
    double readDays = 0;
    bool readCancelled = false;
    std::vector<test_cycle::ProfilePoint> readProfile;
    std::optional<std::string> error; // the failure's message, as the user reads it
};

// The cycle as one compact JSON object and a newline. Seconds and rates are computed as the
// report lines compute them, in extended precision, and kept to a double's full precision; a
// rate over no time at all is null. The start is in UTC to the millisecond.
QByteArray JsonReportLine(const CycleFigures& figures);

} // namespace cli
