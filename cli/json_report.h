#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>

namespace cli {

// What one cycle measured, for the JSON report.
struct CycleFigures {
    std::string directory;
    int bufferBytes = 0;
    std::int64_t sizeLimit = 0; // 0: none
    std::int64_t bytesWritten = 0;
    double writeDays = 0;
    bool writeCancelled = false;
    bool writeLimited = false;
    std::int64_t bytesRead = 0;
    double readDays = 0;
    bool readCancelled = false;
};

// The cycle as one compact JSON object and a newline. Seconds and KB/sec are computed as the
// report lines compute them, in extended precision, and kept to a double's full precision; a
// rate over no time at all is null.
QByteArray JsonReportLine(const CycleFigures& figures);

} // namespace cli
