/*
 * Finds the directories the window can start in, the process's own and the user's home, as raw
 * bytes.
 */
#include "start_directory.h"

#include "platform/files/error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <pwd.h>
#include <unistd.h>

namespace controls {

QByteArray CurrentDirectory() {
    // With a null buffer getcwd allocates one of the needed size, which must be released with
    // free.
    const std::unique_ptr<char, void (*)(void*)> path(::getcwd(nullptr, 0), std::free);
    if (path)
        return QByteArray(path.get());
    // Kept for the message, as readlink may overwrite it.
    const int error = errno;
    // The kernel still knows the name a removed directory had.
    char name[4096];
    const ssize_t length = ::readlink("/proc/self/cwd", name, sizeof name);
    // readlink adds no terminator and cuts silently, so a completely filled buffer may hold only
    // part of the name.
    if (length <= 0 || length == static_cast<ssize_t>(sizeof name))
        throw platform::Error(platform::Text(
            TDS_TEXT("controls::DirectoryList", "Could not open the current directory: %1"),
            {std::strerror(error)}));
    QByteArray known(name, length);
    const QByteArray deleted = " (deleted)";
    // "/tmp/x (deleted)" becomes "/tmp/x".
    if (known.endsWith(deleted))
        known.chop(deleted.size());
    throw platform::Error(
        platform::Text(TDS_TEXT("controls::DirectoryList", "Could not open directory: %1: %2"),
                       {known.toStdString(), std::strerror(error)}));
}

QByteArray HomeDirectory() {
    // An empty HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

} // namespace controls
