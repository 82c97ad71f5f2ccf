#pragma once

#include <QByteArray>

#include <vector>

namespace controls {

enum class EntryKind { Directory, File };

// The names of a directory's entries of one kind, as the bytes they are: subdirectories, or
// ordinary files (a symbolic link counts as what it points to; hidden entries, "." and ".."
// are left out). Ordered by name as a person reads them: case aside, in the locale's order.
// Both file-system lists share this order. Throws platform::Error when the directory cannot
// be read.
std::vector<QByteArray> SortedEntries(const QByteArray& directory, EntryKind kind);

} // namespace controls
