#include "volumes.h"

#include "platform/mount_table.h"

#include <QFile>
#include <QLocale>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>

namespace {

bool IsBelow(const QString& root, const QString& prefix) {
    return root == prefix || root.startsWith(prefix + '/');
}

QStyle::StandardPixmap PictureOf(const MountEntry& mount) {
    const QByteArray& type = mount.type;
    if (type.startsWith("nfs") || type == "cifs" || type == "smb3" || type.contains("sshfs"))
        return QStyle::SP_DriveNetIcon;
    if (type == "tmpfs" || type == "ramfs")
        return QStyle::SP_ComputerIcon;
    if (type == "iso9660" || type == "udf")
        return QStyle::SP_DriveCDIcon;
    if (mount.root.startsWith("/media/") || mount.root.startsWith("/run/media/"))
        return QStyle::SP_DriveFDIcon;
    return QStyle::SP_DriveHDIcon;
}

} // namespace

std::vector<MountEntry> MountTable() {
    std::vector<MountEntry> mounts;
    for (const platform::MountEntry& mount : platform::MountTable())
        mounts.push_back({QFile::decodeName(QByteArray::fromStdString(mount.mountPoint)),
                          QByteArray::fromStdString(mount.fileSystem),
                          QByteArray::fromStdString(mount.device), mount.readOnly});
    return mounts;
}

Volume VolumeOf(const MountEntry& mount, const QStyle& style) {
    return {mount.root, QFile::decodeName(mount.source), style.standardIcon(PictureOf(mount))};
}

bool IsListed(const MountEntry& mount) {
    const QString& root = mount.root;
    if (platform::IsKernelInterface(mount.type.toStdString()) || IsBelow(root, "/proc") ||
        IsBelow(root, "/sys"))
        return false;
    if ((mount.type == "tmpfs" || mount.type == "ramfs") &&
        (IsBelow(root, "/dev") || IsBelow(root, "/run")))
        return false;
    return !(mount.type == "squashfs" && mount.readOnly && root.startsWith("/snap/"));
}

std::vector<Volume> MountedVolumes(const QStyle& style, const QString& alsoRoot) {
    std::vector<Volume> volumes;
    for (const MountEntry& mount : MountTable())
        if (IsListed(mount) || (!alsoRoot.isEmpty() && mount.root == alsoRoot))
            volumes.push_back(VolumeOf(mount, style));
    std::sort(volumes.begin(), volumes.end(),
              [](const Volume& a, const Volume& b) { return a.root < b.root; });
    return volumes;
}

QString VolumeText(const Volume& volume) {
    return volume.root + "  [" + volume.name + "]";
}

QString VolumeToolTip(const QString& text, const QStorageInfo& volume) {
    const QLocale locale;
    auto size = [&locale](qint64 bytes) {
        return locale.formattedDataSize(bytes, 1, QLocale::DataSizeIecFormat);
    };
    return text + "\n" + size(volume.bytesAvailable()) + " free of " + size(volume.bytesTotal());
}
