/*
 * Reads a directory once, keeps the visible entries of the wanted kind and sorts them by a
 * collation key made once for each name.
 */
#include "sorted_entries.h"

#include "platform/files/error.h"

#include <QCollator>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace controls {

namespace {

using DirectoryStream = std::unique_ptr<DIR, int (*)(DIR*)>;

bool IsKind(DIR* stream, const dirent& entry, EntryKind kind) {
    unsigned char type = entry.d_type;
    // The listing gives no usable type for a link or on file systems that do not report one.
    // fstatat with flags 0 follows the link, relative to the open directory.
    if (type == DT_LNK || type == DT_UNKNOWN) {
        struct stat status {};
        if (::fstatat(::dirfd(stream), entry.d_name, &status, 0) != 0)
            return false; // a dangling link, or gone since it was listed
        // Sockets, devices and the like become DT_UNKNOWN, which matches neither kind.
        type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    return type == (kind == EntryKind::Directory ? DT_DIR : DT_REG);
}

} // namespace

std::vector<QByteArray> SortedEntries(const QByteArray& directory, EntryKind kind) {
    DirectoryStream stream(::opendir(directory.constData()), ::closedir);
    if (!stream)
        throw platform::Error(
            platform::Text(TDS_TEXT("controls::DirectoryList", "Could not open directory: %1: %2"),
                           {directory.toStdString(), std::strerror(errno)}));
    struct Named {
        QByteArray name;
        QCollatorSortKey key;
    };
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<Named> entries;
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart. It
        // is reset every round because the calls in the loop body may set it.
        errno = 0;
        const dirent* entry = ::readdir(stream.get());
        if (!entry)
            break;
        if (entry->d_name[0] == '.' || !IsKind(stream.get(), *entry, kind))
            continue;
        // Copied, since the next readdir may overwrite the entry.
        QByteArray name(entry->d_name);
        // Only the order is taken from the text; the name itself stays the bytes it is.
        entries.push_back({name, collator.sortKey(QFile::decodeName(name))});
    }
    if (errno != 0)
        throw platform::Error(
            platform::Text(TDS_TEXT("controls::DirectoryList", "Could not read directory: %1: %2"),
                           {directory.toStdString(), std::strerror(errno)}));
    std::sort(entries.begin(), entries.end(), [](const Named& a, const Named& b) {
        const int order = a.key.compare(b.key);
        // "A" and "a" compare equal with case aside, so the bytes decide and "A" comes first,
        // which keeps the order the same on every reading.
        return order != 0 ? order < 0 : a.name < b.name;
    });
    std::vector<QByteArray> names;
    names.reserve(entries.size());
    for (Named& entry : entries)
        names.push_back(std::move(entry.name));
    return names;
}

} // namespace controls
