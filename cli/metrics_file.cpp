#include "metrics_file.h"

#include "platform/error.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace cli {
namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
    throw platform::Error("Could not write the metrics file: " + path + ": " +
                          std::strerror(error));
}

// In the same directory, so that the rename stays on its volume, and named so that the
// collector, which reads only *.prom, passes it by.
std::string TemporaryName(const std::string& path, int attempt) {
    const std::string::size_type slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return directory + "." + name + "." + std::to_string(::getpid()) + "-" +
           std::to_string(attempt) + ".tmp";
}

bool WriteAll(int handle, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t moved = ::write(handle, text.data() + done, text.size() - done);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved <= 0)
            return false;
        done += static_cast<std::size_t>(moved);
    }
    return true;
}

} // namespace

void ReplaceFile(const std::string& path, const std::string& text) {
    std::string temporary;
    int handle = -1;
    // Mode 0666 less the umask, as any file the user makes; one left by an earlier process of
    // the same number is passed by.
    for (int attempt = 0; handle < 0; ++attempt) {
        temporary = TemporaryName(path, attempt);
        handle = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle < 0 && (errno != EEXIST || attempt == 99))
            Fail(path, errno);
    }
    errno = 0;
    const bool written = WriteAll(handle, text);
    int error = written ? 0 : (errno != 0 ? errno : EIO);
    if (::close(handle) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        Fail(path, error);
    }
}

} // namespace cli
