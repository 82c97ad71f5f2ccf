/*
 * Times a simple loop of writes into a new file, including the flush to the device, and removes
 * the file afterwards. Any failure gives -1 instead of a time.
 */
#include "plain_write.h"

#include <chrono>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

double PlainWrite(const std::string& directory, std::int64_t bytes, int bufferSize) {
    const std::string path = directory + "/Plain Write File";
    // O_EXCL makes an existing file of this name a failure, so it is neither overwritten nor
    // unlinked below.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0)
        return -1;
    std::vector<char> buffer(bufferSize, '\x5a');
    std::int64_t written = 0;
    const auto start = std::chrono::steady_clock::now();
    // Whole buffers are written, so the last may pass the goal: 10000 bytes in buffers of 4096
    // write 12288.
    while (written < bytes) {
        const ssize_t n = ::write(file, buffer.data(), buffer.size());
        if (n <= 0)
            break;
        written += n;
    }
    const bool flushed = ::fdatasync(file) == 0;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(file);
    ::unlink(path.c_str());
    return flushed && written >= bytes ? seconds : -1;
}
