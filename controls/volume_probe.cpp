#include "volume_probe.h"

#include <QFileInfo>
#include <QPromise>

#include <thread>
#include <utility>

QFuture<VolumeFacts> ProbeVolume(const QString& root) {
    QPromise<VolumeFacts> promise;
    QFuture<VolumeFacts> future = promise.future();
    promise.start();
    std::thread([root, promise = std::move(promise)]() mutable {
        const QFileInfo point(root);
        promise.addResult(VolumeFacts{QStorageInfo(root), point.isDir()});
        promise.finish();
    }).detach();
    return future;
}
