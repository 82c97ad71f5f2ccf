#include "volumes.h"

#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>

namespace {

bool IsKernelInterface(const QByteArray& type) {
    static const QSet<QByteArray> kTypes = {
        "autofs", "binfmt_misc", "bpf",        "cgroup",     "cgroup2",   "configfs", "debugfs",
        "devpts", "devtmpfs",    "efivarfs",   "fusectl",    "hugetlbfs", "mqueue",   "nsfs",
        "proc",   "pstore",      "rpc_pipefs", "securityfs", "selinuxfs", "sysfs",    "tracefs"};
    return kTypes.contains(type);
}

bool IsSnapImage(const QStorageInfo& volume) {
    return volume.fileSystemType() == "squashfs" && volume.isReadOnly() &&
           volume.rootPath().startsWith("/snap/");
}

QStyle::StandardPixmap PictureOf(const QStorageInfo& volume) {
    const QByteArray type = volume.fileSystemType();
    if (type.startsWith("nfs") || type == "cifs" || type == "smb3" || type.contains("sshfs"))
        return QStyle::SP_DriveNetIcon;
    if (type == "tmpfs" || type == "ramfs")
        return QStyle::SP_ComputerIcon;
    if (type == "iso9660" || type == "udf")
        return QStyle::SP_DriveCDIcon;
    const QString root = volume.rootPath();
    if (root.startsWith("/media/") || root.startsWith("/run/media/"))
        return QStyle::SP_DriveFDIcon;
    return QStyle::SP_DriveHDIcon;
}

} // namespace

std::vector<Volume> MountedVolumes(const QStyle& style) {
    std::vector<Volume> volumes;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (!volume.isValid() || IsKernelInterface(volume.fileSystemType()) ||
            root.startsWith("/proc/") || root.startsWith("/sys/") || !QFileInfo(root).isDir() ||
            IsSnapImage(volume))
            continue; // kernel interfaces, files bound over files, package images
        const QString name =
            volume.name().isEmpty() ? QString::fromLocal8Bit(volume.device()) : volume.name();
        const QString text = root + "  [" + name + "]";
        volumes.push_back(
            {root, text, style.standardIcon(PictureOf(volume)), VolumeToolTip(text, volume)});
    }
    std::sort(volumes.begin(), volumes.end(),
              [](const Volume& a, const Volume& b) { return a.root < b.root; });
    return volumes;
}

QString VolumeToolTip(const QString& text, const QStorageInfo& volume) {
    const QLocale locale;
    auto size = [&locale](qint64 bytes) {
        return locale.formattedDataSize(bytes, 1, QLocale::DataSizeIecFormat);
    };
    return text + "\n" + size(volume.bytesAvailable()) + " free of " + size(volume.bytesTotal());
}
