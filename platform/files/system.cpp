/*
 * Carries file, page-cache, volume and memory requests to the kernel. Many calls go through
 * RepeatWhenInterrupted, which hides EINTR, and those that report an error number go through
 * ErrorOf on top of it. The methods keep no state in the object: what lasts between calls lies in
 * the kernel, such as the file position that Read, Write, Rewind and Seek share, and the
 * process-wide action for SIGXFSZ, set before a file is created. Requests that are only advice,
 * such as DropCache, report nothing.
 */
#include "system.h"

#include "platform/devices/drive.h"
#include "platform/devices/mount_table.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <new>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform {
namespace {

// The whole call runs again after EINTR, which loses no data: a read or write interrupted after
// moving some bytes returns a short count, not -1.
template <typename Call> auto RepeatWhenInterrupted(Call call) {
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

// 0, or the error number of a call that failed.
template <typename Call> int ErrorOf(Call call) {
    // Zero or more is success, so the offset that lseek returns becomes 0, not an error number.
    return RepeatWhenInterrupted(call) < 0 ? errno : 0;
}

// The directory that path names an entry in.
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "a.bin" gives ".", "/a.bin" gives "/" and "/x/a.bin" gives "/x".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

void IgnoreFileSizeSignal() {
    static const bool ignored = [] {
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGXFSZ, &action, nullptr) == 0;
    }();
    (void)ignored;
}

int System::CreateNameless(const std::string& path) {
    IgnoreFileSizeSignal();
    const std::string directory = DirectoryOf(path);
    // O_EXCL: the file can never be given a name either.
    return RepeatWhenInterrupted(
        [&] { return ::open(directory.c_str(), O_RDWR | O_TMPFILE | O_EXCL | O_CLOEXEC, 0600); });
}

int System::CreateNew(const std::string& path) {
    IgnoreFileSizeSignal();
    return RepeatWhenInterrupted([&] {
        return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    });
}

int System::RemoveName(const std::string& path) {
    return ErrorOf([&] { return ::unlink(path.c_str()); });
}

ssize_t System::Read(int handle, void* buffer, std::size_t count) {
    return RepeatWhenInterrupted([&] { return ::read(handle, buffer, count); });
}

ssize_t System::Write(int handle, const void* buffer, std::size_t count) {
    return RepeatWhenInterrupted([&] { return ::write(handle, buffer, count); });
}

int System::Rewind(int handle) {
    return ErrorOf([&] { return ::lseek(handle, 0, SEEK_SET); });
}

int System::Seek(int handle, std::int64_t offset) {
    return ErrorOf([&] { return ::lseek(handle, offset, SEEK_SET); });
}

ssize_t System::ReadDirect(int handle, void* buffer, std::size_t count, std::int64_t offset) {
    // O_DIRECT belongs to the open file description, which duplicates of handle share, so it is
    // set for this request and then put back. When the flag was already set or could not be set,
    // direct is false and nothing is restored or tried again.
    const int flags = ::fcntl(handle, F_GETFL);
    const bool direct =
        flags >= 0 && (flags & O_DIRECT) == 0 && ::fcntl(handle, F_SETFL, flags | O_DIRECT) == 0;
    ssize_t moved = RepeatWhenInterrupted([&] { return ::pread(handle, buffer, count, offset); });
    // A file system that takes the flag yet refuses the request reads through the cache.
    const bool refused = moved < 0 && errno == EINVAL;
    // Kept because the fcntl that restores the flags may overwrite errno, which the caller reads
    // after -1.
    const int error = errno;
    if (direct)
        ::fcntl(handle, F_SETFL, flags);
    if (refused && direct)
        return RepeatWhenInterrupted([&] { return ::pread(handle, buffer, count, offset); });
    errno = error;
    return moved;
}

std::vector<FileExtent> System::FileLayout(int handle) {
    return platform::FileLayout(handle);
}

std::int64_t System::DriveBytes(const std::string& path) {
    return DriveOf(MountHolding(DirectoryOf(path))).bytes;
}

int System::StartWriteBack(int handle, std::int64_t offset, std::int64_t length) {
    return ErrorOf(
        [&] { return ::sync_file_range(handle, offset, length, SYNC_FILE_RANGE_WRITE); });
}

int System::WaitWriteBack(int handle, std::int64_t offset, std::int64_t length) {
    return ErrorOf([&] {
        return ::sync_file_range(handle, offset, length,
                                 SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                     SYNC_FILE_RANGE_WAIT_AFTER);
    });
}

int System::FlushData(int handle) {
    return ErrorOf([&] { return ::fdatasync(handle); });
}

int System::Preallocate(int handle, std::int64_t offset, std::int64_t length) {
    return ErrorOf([&] { return ::fallocate(handle, 0, offset, length); });
}

void System::KeepInPlace(int handle) {
    struct statfs volume {};
    int flags = 0;
    if (::fstatfs(handle, &volume) != 0 || volume.f_type != BTRFS_SUPER_MAGIC ||
        ::ioctl(handle, FS_IOC_GETFLAGS, &flags) != 0)
        return;
    // Added to the flags just read, since FS_IOC_SETFLAGS replaces the whole set.
    flags |= FS_NOCOW_FL;
    ::ioctl(handle, FS_IOC_SETFLAGS, &flags);
}

void System::DropCache(int handle, std::int64_t offset, std::int64_t length) {
    ::posix_fadvise(handle, offset, length, POSIX_FADV_DONTNEED);
}

void System::ReadAhead(int handle, std::int64_t offset, std::int64_t length) {
    ::posix_fadvise(handle, offset, length, POSIX_FADV_WILLNEED);
}

// Not repeated on EINTR: Linux has released the descriptor by then, and a second close could hit
// one just given to another thread.
void System::Close(int handle) {
    ::close(handle);
}

bool System::MayUseReserve() {
    if (::geteuid() == 0)
        return true;
    // Pid 0 means the calling thread. Version 3 fills two 32-bit sets, hence the array; a failed
    // capget counts as no.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    return ::syscall(SYS_capget, &header, data) == 0 &&
           (data[CAP_TO_INDEX(CAP_SYS_RESOURCE)].effective & CAP_TO_MASK(CAP_SYS_RESOURCE)) != 0;
}

std::int64_t System::FreeToUsers(int handle) {
    struct statvfs volume {};
    if (RepeatWhenInterrupted([&] { return ::fstatvfs(handle, &volume); }) != 0)
        return -1;
    // f_bavail leaves out the reserved blocks and counts in units of f_frsize: 1000 blocks of 4096
    // bytes give 4096000.
    return static_cast<std::int64_t>(volume.f_bavail) * static_cast<std::int64_t>(volume.f_frsize);
}

std::int64_t System::EntrySize(const std::string& path) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0)
        return -1;
    // Kept from going below 0, so that -1 still means a failed lookup.
    return entry.st_size < 0 ? 0 : static_cast<std::int64_t>(entry.st_size);
}

PageBuffer System::Allocate(std::size_t size) {
    // With 4096-byte pages, size 5000 gives (5000 + 4095) / 4096 = 2 pages, so 8192 bytes; size 0
    // counts as 1 and gets one page.
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // aligned_alloc takes only whole multiples of the alignment.
    const std::size_t rounded = (std::max<std::size_t>(size, 1) + page - 1) / page * page;
    void* memory = std::aligned_alloc(page, rounded);
    if (!memory)
        throw std::bad_alloc();
    return PageBuffer(static_cast<std::uint8_t*>(memory));
}

} // namespace platform
