#pragma once

#include <QByteArray>

namespace controls {

// The mount point of the volume that holds directory (an absolute path, as bytes): the
// longest mount point that leads to the directory once symbolic links are resolved; "/" when
// the mount table cannot be read.
QByteArray MountPointOf(const QByteArray& directory);

// The same for a path already free of symbolic links, from the mount table alone.
QByteArray MountPointOfResolved(const QByteArray& path);

} // namespace controls
