#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

#include <cstdint>
#include <vector>

class QStorageInfo;
class QStyle;

namespace controls {

// One mount of the mount table in the volume selector's terms: what it filters on and what
// it shows, with the drive under it as the system names it. Reading them never waits on a
// file system, however stuck.
struct SelectorMount {
    QString root; // its mount point
    QByteArray type;
    QByteArray source; // the device or remote name
    bool readOnly = false;
    QByteArray fileSystemRoot; // the directory of the file system mounted here
    quint64 deviceNumber = 0;  // of the file system
    QString drive;             // the drive's name and size, as the selector shows them
};

// Every mount of platform::MountTable(), in its order, in the selector's terms.
std::vector<SelectorMount> SelectorMounts();

// A mounted volume that holds a real file system, as the volume selector shows it.
struct Volume {
    QString root; // its mount point
    QString name; // the drive under it
    QIcon icon;   // a picture of its kind: disk, network, memory, optical or removable
};

// What the mount table alone tells of a mount.
Volume VolumeOf(const SelectorMount& mount, const QStyle& style);

// A drive as the selector names it: its name, and its size where known ("SanDisk Ultra,
// 32 GB"), in the decimal units drives are sold in.
QString DriveText(const QByteArray& name, std::int64_t bytes);

// Whether the selector lists a mount it is not on: kernel interfaces such as proc, sysfs and
// cgroup are left out, and so are the system's own memory volumes under /dev and /run, its
// boot volumes (/boot, /efi) and the read-only images of packages mounted under /snap, which
// are not there to take a test file.
bool IsListed(const SelectorMount& mount);

// The listed volumes, and the one mounted at alsoRoot should the filter leave it out, sorted
// by mount point. A file system mounted in several places (a bind mount) is listed once, where
// all of it is mounted.
std::vector<Volume> MountedVolumes(const QStyle& style, const QString& alsoRoot = {});

// The mount point followed by the volume's name.
QString VolumeText(const Volume& volume);

// The whole of text, then how much of the volume a test may fill and its size.
QString VolumeToolTip(const QString& text, const QStorageInfo& volume);

} // namespace controls
