/*
 * Looks up the volume holding a path in the platform's mount table and returns its mount point as
 * bytes.
 */
#include "mount_point.h"

#include "platform/devices/mount_table.h"

namespace controls {

QByteArray MountPointOf(const QByteArray& directory) {
    return QByteArray::fromStdString(platform::MountHolding(directory.toStdString()).mountPoint);
}

QByteArray MountPointOfResolved(const QByteArray& path) {
    return QByteArray::fromStdString(platform::MountHoldingResolved(path.toStdString()).mountPoint);
}

} // namespace controls
