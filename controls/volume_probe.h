#pragma once

#include <QFuture>
#include <QStorageInfo>
#include <QString>

// What a mounted volume answers when asked: its label, size and free space, and whether its
// mount point is a directory (a file may be bound over a file).
struct VolumeFacts {
    QStorageInfo storage;
    bool isDirectory = false;
};

// Asks the volume mounted at root on a thread of its own. A volume whose server has stopped
// holds that thread for as long as it does not answer, so the thread belongs to no pool that
// anything waits for: the process may end while it is still held.
QFuture<VolumeFacts> ProbeVolume(const QString& root);
