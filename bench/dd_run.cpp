#include "dd_run.h"

#include "volumes/child_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// KB per second from dd's last line, "N bytes (...) copied, S s, ...": its own bytes and its own
// clock, so that starting the program is not timed. 0 when dd failed.
double DdRate(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"env", "LC_ALL=C", "dd"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::string output;
    try {
        output = RunProgram(command);
    } catch (const std::runtime_error&) {
        return 0;
    }
    const std::size_t line = output.rfind(" bytes (");
    const std::size_t copied = output.find("copied, ", line);
    if (line == std::string::npos || copied == std::string::npos)
        return 0;
    const std::size_t start = output.rfind('\n', line);
    const double bytes = std::atof(output.c_str() + (start == std::string::npos ? 0 : start + 1));
    return Rate(static_cast<std::int64_t>(bytes), std::atof(output.c_str() + copied + 8));
}

} // namespace

Measurement MeasureDd(const std::string& directory, int bufferSize, std::int64_t fileSize) {
    const std::string file = directory + "/Dd Test File";
    const std::string blocks = "bs=" + std::to_string(bufferSize);
    Measurement result;
    result.writeRate = DdRate({"if=/dev/zero", "of=" + file, blocks,
                               "count=" + std::to_string(fileSize / bufferSize), "conv=fdatasync"});
    // As for the tool and the loop, the file comes from the volume, not from memory.
    const int handle = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle >= 0) {
        ::posix_fadvise(handle, 0, 0, POSIX_FADV_DONTNEED);
        ::close(handle);
    }
    result.readRate = DdRate({"if=" + file, "of=/dev/null", blocks});
    ::unlink(file.c_str());
    result.ok = result.writeRate > 0 && result.readRate > 0;
    result.bytes = fileSize;
    return result;
}
