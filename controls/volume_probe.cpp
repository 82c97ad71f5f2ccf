/*
 * Hands RunOffThread a task that holds its own copy of root and queries the volume.
 */
#include "volume_probe.h"

#include "off_thread.h"

#include <QFileInfo>

namespace controls {

QFuture<VolumeFacts> ProbeVolume(const QString& root) {
    return RunOffThread([root] {
        return VolumeFacts{QStorageInfo(root), QFileInfo(root).isDir()};
    });
}

} // namespace controls
