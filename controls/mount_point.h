#pragma once

#include <QByteArray>

// The mount point of the volume that holds directory (an absolute path, as bytes): the
// longest mount point that leads to the directory once symbolic links are resolved; "/" when
// the mount table cannot be read.
QByteArray MountPointOf(const QByteArray& directory);

// Whether path is prefix itself or lies below it, component by component.
bool IsAtOrBelow(const QByteArray& path, const QByteArray& prefix);
