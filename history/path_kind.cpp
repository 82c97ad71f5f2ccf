/*
 * Tells what lies at a path without following a link there, and opens the path for reading only
 * when it is a regular file. KindAt asks the system and KindText words the answer for a message.
 * RegularFile uses both before it opens, then checks the open descriptor again, since the path may
 * have changed in between. From then on reads go through the descriptor, whatever happens to the
 * path.
 */
#include "path_kind.h"

#include "platform/files/error.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace history {
namespace {

// what: a pattern with the path for %1 and the system's message for %2.
platform::Text Failure(const platform::Pattern& what, const QString& path, int error) {
    // The error number comes in by value, so converting the path here cannot change it before
    // strerror reads it.
    return platform::Text(what, {path.toStdString(), std::strerror(error)});
}

PathKind KindOf(mode_t mode) {
    if (S_ISREG(mode))
        return PathKind::RegularFile;
    if (S_ISDIR(mode))
        return PathKind::Directory;
    if (S_ISFIFO(mode))
        return PathKind::Fifo;
    if (S_ISSOCK(mode))
        return PathKind::Socket;
    if (S_ISLNK(mode))
        return PathKind::Link;
    // Character and block devices both end here, with whatever the tests above did not name.
    return PathKind::Device;
}

} // namespace

PathKind KindAt(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(name.constData(), &status) == 0)
        return KindOf(status.st_mode);
    // Below a file that is no folder, nothing can be either.
    if (errno != ENOENT && errno != ENOTDIR)
        throw platform::Error(
            Failure(TDS_TEXT("history", "Could not look at: %1: %2"), path, errno));
    return PathKind::Missing;
}

platform::Text KindText(PathKind kind) {
    switch (kind) {
    case PathKind::Directory:
        return TDS_TEXT("history", "a folder");
    case PathKind::Fifo:
        return TDS_TEXT("history", "a FIFO");
    case PathKind::Device:
        return TDS_TEXT("history", "a device");
    case PathKind::Socket:
        return TDS_TEXT("history", "a socket");
    case PathKind::Link:
        return TDS_TEXT("history", "a link");
    case PathKind::RegularFile:
        return TDS_TEXT("history", "a file");
    case PathKind::Missing:
        break;
    }
    return TDS_TEXT("history", "nothing");
}

RegularFile::RegularFile(const QString& path) : path_(path) {
    const PathKind kind = KindAt(path);
    // Looking before opening matters for devices, where the open alone can have an effect.
    if (kind != PathKind::RegularFile)
        throw platform::Error(
            platform::Text(TDS_TEXT("history", "%1 is %2, not a file: it was not read"),
                           {path.toStdString(), KindText(kind)}));
    // Non-blocking, in case a FIFO takes the file's place after the look: its open returns
    // at once, and the check below refuses it. A link put there meanwhile fails the open.
    handle_ = ::open(QFile::encodeName(path).constData(),
                     O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (handle_ < 0 && errno == ELOOP)
        throw platform::Error(
            platform::Text(TDS_TEXT("history", "%1 is a link, not a file: it was not read"),
                           {path.toStdString()}));
    if (handle_ < 0)
        throw platform::Error(
            Failure(TDS_TEXT("history", "Could not open file: %1: %2"), path, errno));
    // Asks about the descriptor, not the path, so the answer is for what was really opened. On a
    // refusal the handle is closed by hand, because a destructor does not run for an object whose
    // constructor throws. Non-blocking mode was wanted for the open only and is taken off
    // afterwards.
    struct stat status {};
    if (::fstat(handle_, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(handle_);
        throw platform::Error(platform::Text(
            TDS_TEXT("history", "%1 is not a file: it was not read"), {path.toStdString()}));
    }
    ::fcntl(handle_, F_SETFL, ::fcntl(handle_, F_GETFL) & ~O_NONBLOCK);
}

// Runs only after a constructor that finished, so the handle is a valid one; with copying deleted,
// it is closed once.
RegularFile::~RegularFile() {
    ::close(handle_);
}

// May give fewer bytes than asked for before the end of the file; only 0, for a size above 0,
// means the end. A read interrupted by a signal is tried again.
std::size_t RegularFile::Read(char* data, std::size_t size) {
    for (;;) {
        const ssize_t count = ::read(handle_, data, size);
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            throw platform::Error(
                Failure(TDS_TEXT("history", "Could not read file: %1: %2"), path_, errno));
    }
}

} // namespace history
