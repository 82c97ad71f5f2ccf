#include "directory_reading.h"

#include "mount_point.h"
#include "platform/files/error.h"
#include "sorted_entries.h"
#include "start_directory.h"
#include "translations/translated_text.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace controls {

namespace {

// Fails as entering the directory would, before anything has changed.
std::vector<QByteArray> ReadSubdirectories(const QByteArray& path) {
    std::vector<QByteArray> subdirectories = SortedEntries(path, EntryKind::Directory);
    if (::access(path.constData(), X_OK) != 0)
        ThrowCannotEnter(path, errno);
    return subdirectories;
}

} // namespace

void ThrowCannotEnter(const QByteArray& path, int error) {
    throw platform::Error(
        platform::Text(TDS_TEXT("controls::DirectoryList", "Could not open directory: %1: %2"),
                       {path.toStdString(), std::strerror(error)}));
}

DirectoryListing ReadListing(const QByteArray& directory) {
    DirectoryListing listing{directory, {}, {}, {}, {}};
    try {
        listing.subdirectories = ReadSubdirectories(directory);
        try {
            listing.files = SortedEntries(directory, EntryKind::File);
        } catch (const platform::Error&) {
            // Its files are for the eyes only; the directory can be entered all the same.
        }
        listing.root = MountPointOf(directory);
    } catch (const platform::Error& error) {
        listing.error = translations::UserMessage(error);
    }
    return listing;
}

StartListing ReadStartListing(const QByteArray& start, const QString& startError) {
    StartListing answer{{}, startError};
    if (answer.leftBecause.isEmpty()) {
        answer.listing = ReadListing(start);
        answer.leftBecause = answer.listing.error;
    }
    // Never silently "/": a test run there as root would fill the system volume.
    if (!answer.leftBecause.isEmpty()) {
        const QByteArray home = HomeDirectory();
        answer.listing = ReadListing(home.isEmpty() ? QByteArray("/") : home);
        if (!answer.listing.error.isEmpty())
            answer.listing = ReadListing("/");
    }
    return answer;
}

} // namespace controls
