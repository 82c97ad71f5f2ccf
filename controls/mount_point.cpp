/*
 * Adapts the platform's mount lookups, which take std::string, to callers that hold paths as
 * QByteArray.
 */
#include "mount_point.h"

#include "platform/mount_table.h"

QByteArray MountPointOf(const QByteArray& directory) {
    return QByteArray::fromStdString(platform::MountHolding(directory.toStdString()).mountPoint);
}

bool IsAtOrBelow(const QByteArray& path, const QByteArray& prefix) {
    return platform::IsAtOrBelow(path.toStdString(), prefix.toStdString());
}
