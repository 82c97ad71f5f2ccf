/*
 * Carries out file and memory requests through POSIX calls, with no state but the process-wide
 * handling of SIGXFSZ. Reads and writes share one retry loop, and a failure there returns -1 with
 * errno still set for the caller. Written data has to be flushed before the cache is dropped, as
 * dirty pages stay in it.
 */
#include "system.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// A file-size limit must end the write phase like a full volume, with a short write, instead
// of killing the process.
void IgnoreFileSizeSignal() {
    // The local static runs this once, at the first create, even when several threads create at
    // the same time.
    static const bool ignored = [] {
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGXFSZ, &action, nullptr) == 0;
    }();
    (void)ignored;
}

// EINTR means that nothing was moved yet, so a repeat neither loses nor doubles bytes. A short
// count goes back as it is.
template <typename Call> ssize_t RepeatWhenInterrupted(Call call) {
    ssize_t result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result < 0 ? -1 : result;
}

} // namespace

int System::CreateNew(const std::string& path) {
    IgnoreFileSizeSignal();
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

int System::OpenForReading(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

ssize_t System::Read(int handle, void* buffer, std::size_t count) {
    return RepeatWhenInterrupted([&] { return ::read(handle, buffer, count); });
}

ssize_t System::Write(int handle, const void* buffer, std::size_t count) {
    return RepeatWhenInterrupted([&] { return ::write(handle, buffer, count); });
}

void System::FlushData(int handle) {
    while (::fdatasync(handle) < 0 && errno == EINTR) {
    }
}

// A length of 0 reaches to the end of the file.
void System::DropCache(int handle) {
    ::posix_fadvise(handle, 0, 0, POSIX_FADV_DONTNEED);
}

void System::Close(int handle) {
    ::close(handle);
}

void System::Delete(const std::string& path) {
    ::unlink(path.c_str());
}

std::int64_t System::EntrySize(const std::string& path) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0)
        return -1;
    // Clamped, so that a negative result keeps meaning that lstat failed.
    return entry.st_size < 0 ? 0 : static_cast<std::int64_t>(entry.st_size);
}

std::unique_ptr<std::uint8_t[]> System::Allocate(std::size_t size) {
    return std::make_unique<std::uint8_t[]>(size);
}

} // namespace platform
