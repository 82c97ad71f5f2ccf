/*
 * Turns the mount table into the entries and texts of the volume selector. SelectorMounts converts
 * each platform mount and attaches its drive text; MountedVolumes filters the result with
 * IsListed, picks a mount to stand for each device number, adds pictures and sorts. VolumeOf makes
 * a single entry without that filter. Nothing is kept here between calls, so each listing calls
 * platform::MountTable again.
 */
#include "volumes.h"

#include "platform/devices/drive.h"
#include "platform/devices/mount_table.h"
#include "size_in_locale.h"
#include "test_cycle/size_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <tuple>

namespace controls {

namespace {

// Matches whole path components: the prefix "/dev" covers "/dev" and "/dev/shm", but not
// "/device".
bool IsBelow(const QString& root, const QString& prefix) {
    return root == prefix || root.startsWith(prefix + '/');
}

// The file system type is tested before the mount point, so a udf disc under /media gets the
// optical picture, not the removable one.
QStyle::StandardPixmap PictureOf(const SelectorMount& mount) {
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

std::vector<SelectorMount> SelectorMounts() {
    std::vector<SelectorMount> mounts;
    // A file system mounted in several places (bind mounts, containers' views) has one drive:
    // its device tree and udev's database are read once.
    std::map<std::tuple<std::uint64_t, std::string, std::string>, QString> drives;
    for (const platform::MountEntry& mount : platform::MountTable()) {
        // For a key already present try_emplace changes nothing and added is false. known points
        // at the map's entry, so the text assigned below also serves later mounts with the same
        // key.
        const auto [known, added] =
            drives.try_emplace({mount.deviceNumber, mount.fileSystem, mount.device});
        if (added) {
            const platform::Drive drive = platform::DriveOf(mount);
            known->second = DriveText(QByteArray::fromStdString(drive.name), drive.bytes);
        }
        mounts.push_back({QFile::decodeName(QByteArray::fromStdString(mount.mountPoint)),
                          QByteArray::fromStdString(mount.fileSystem),
                          QByteArray::fromStdString(mount.device), mount.readOnly,
                          QByteArray::fromStdString(mount.root), mount.deviceNumber,
                          known->second});
    }
    return mounts;
}

Volume VolumeOf(const SelectorMount& mount, const QStyle& style) {
    return {mount.root, mount.drive, style.standardIcon(PictureOf(mount))};
}

QString DriveText(const QByteArray& name, std::int64_t bytes) {
    const QString text = name == platform::kMemoryDrive
                             ? QCoreApplication::translate("controls::VolumeSelector", "memory")
                             : QFile::decodeName(name);
    // Zero or less counts as an unknown size. A drive with a size but no name shows the size
    // alone, without the comma.
    if (bytes <= 0)
        return text;
    return (text.isEmpty() ? QString() : text + ", ") + InLocale(test_cycle::DriveSizeText(bytes));
}

bool IsListed(const SelectorMount& mount) {
    const QString& root = mount.root;
    if (platform::IsKernelInterface(mount.type.toStdString()) || IsBelow(root, "/proc") ||
        IsBelow(root, "/sys"))
        return false;
    // Memory volumes elsewhere, such as a tmpfs on /tmp, stay listed.
    if ((mount.type == "tmpfs" || mount.type == "ramfs") &&
        (IsBelow(root, "/dev") || IsBelow(root, "/run")))
        return false;
    if (IsBelow(root, "/boot") || IsBelow(root, "/efi"))
        return false;
    return !(mount.type == "squashfs" && mount.readOnly && root.startsWith("/snap/"));
}

std::vector<Volume> MountedVolumes(const QStyle& style, const QString& alsoRoot) {
    std::vector<SelectorMount> listed;
    for (SelectorMount& mount : SelectorMounts())
        if (IsListed(mount) || (!alsoRoot.isEmpty() && mount.root == alsoRoot))
            listed.push_back(std::move(mount));
    // Of the places one file system is mounted, the one that shows all of it stands for it,
    // else the first; a bind mount of it is left out unless the directory shown is on it.
    std::map<quint64, const SelectorMount*> standsFor;
    // standsFor holds pointers into listed, so listed must not grow or be reordered from here on.
    for (const SelectorMount& mount : listed) {
        // chosen refers to the map's own slot, null for a new device number. With mounts showing
        // "/home", "/" and "/" of one file system, the first is taken, the second replaces it and
        // the third changes nothing.
        const SelectorMount*& chosen = standsFor[mount.deviceNumber];
        if (chosen == nullptr || (chosen->fileSystemRoot != "/" && mount.fileSystemRoot == "/"))
            chosen = &mount;
    }
    // The style looks each picture up in the icon theme: once for each kind, not each volume.
    std::map<QStyle::StandardPixmap, QIcon> pictures;
    std::vector<Volume> volumes;
    for (const SelectorMount& mount : listed) {
        // Compares addresses, not contents, to find the mount that was chosen. The one at alsoRoot
        // passes as well, so its file system can appear twice.
        if (standsFor[mount.deviceNumber] != &mount && mount.root != alsoRoot)
            continue;
        const QStyle::StandardPixmap kind = PictureOf(mount);
        auto picture = pictures.find(kind);
        if (picture == pictures.end())
            picture = pictures.emplace(kind, style.standardIcon(kind)).first;
        volumes.push_back({mount.root, mount.drive, picture->second});
    }
    // VolumeSelector::add looks for its insertion place with the same comparison of roots, so both
    // must keep to one order.
    std::sort(volumes.begin(), volumes.end(),
              [](const Volume& a, const Volume& b) { return a.root < b.root; });
    return volumes;
}

QString VolumeText(const Volume& volume) {
    return volume.root + "  [" + volume.name + "]";
}

QString VolumeToolTip(const QString& text, const QStorageInfo& volume) {
    const QLocale locale;
    // Binary units with one decimal: 1610612736 bytes reads "1.5 GiB" in an English locale.
    auto size = [&locale](qint64 bytes) {
        return locale.formattedDataSize(bytes, 1, QLocale::DataSizeIecFormat);
    };
    return text + '\n' +
           QCoreApplication::translate("controls::VolumeSelector", "%1 free of %2")
               .arg(size(volume.bytesAvailable()), size(volume.bytesTotal()));
}

} // namespace controls
