#pragma once

#include <QFuture>
#include <QStorageInfo>
#include <QString>

namespace controls {

// What a mounted volume answers when asked: its label, size and free space, and whether its
// mount point is a directory (a file may be bound over a file).
struct VolumeFacts {
    QStorageInfo storage;
    bool isDirectory = false;
};

// Asks the volume mounted at root, off the window's thread.
QFuture<VolumeFacts> ProbeVolume(const QString& root);

} // namespace controls
