#include "loop_run.h"

#include "platform/files/system.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

Measurement MeasureLoop(const std::string& directory, int bufferSize) {
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string path = directory + "/Loop Test File";
    // Page-aligned, as the tool's and dd's are: a copy into memory a few bytes into a page runs
    // at well under half the speed.
    const auto size = static_cast<std::size_t>(bufferSize);
    const platform::PageBuffer buffer = platform::System().Allocate(size);
    std::mt19937 random(std::random_device{}());
    for (std::size_t i = 0; i < size; ++i)
        buffer[i] = static_cast<std::uint8_t>(random());

    Measurement result;
    const int out = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (out < 0)
        return result;
    std::int64_t written = 0;
    double start = Now();
    // Like the tool: a short write is counted, and ends the phase.
    for (ssize_t n; (n = ::write(out, buffer.get(), size)) > 0;) {
        written += n;
        if (n < bufferSize)
            break;
    }
    ::fdatasync(out);
    ::close(out);
    result.writeRate = Rate(written, Now() - start);

    const int in = ::open(path.c_str(), O_RDONLY);
    ::posix_fadvise(in, 0, 0, POSIX_FADV_DONTNEED);
    std::int64_t read = 0;
    start = Now();
    for (ssize_t n; (n = ::read(in, buffer.get(), size)) > 0;)
        read += n;
    ::close(in);
    result.readRate = Rate(read, Now() - start);
    ::unlink(path.c_str());
    result.ok = read == written && written > 0;
    result.bytes = written;
    return result;
}
