#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

#include <vector>

class QStorageInfo;
class QStyle;

// One line of the mount table, as the kernel gives it: reading it never waits on a file
// system, however stuck.
struct MountEntry {
    QString root; // its mount point
    QByteArray type;
    QByteArray source; // the device or remote name
    bool readOnly = false;
};

// Every mount, in the order of the mount table; a mount point mounted over is given once, as
// its topmost mount.
std::vector<MountEntry> MountTable();

// A mounted volume that holds a real file system, as the volume selector shows it.
struct Volume {
    QString root; // its mount point
    QString name; // its label, else its device or remote name
    QIcon icon;   // a picture of its kind: disk, network, memory, optical or removable
};

// What the mount table alone tells of a mount: its name is its device or remote name.
Volume VolumeOf(const MountEntry& mount, const QStyle& style);

// Whether the selector lists a mount it is not on: kernel interfaces such as proc, sysfs and
// cgroup are left out, and so are the system's own memory volumes under /dev and /run and the
// read-only images of packages mounted under /snap, which can never take a test file.
bool IsListed(const MountEntry& mount);

// The listed volumes, and the one mounted at alsoRoot should the filter leave it out, sorted
// by mount point.
std::vector<Volume> MountedVolumes(const QStyle& style, const QString& alsoRoot = {});

// The mount point followed by the volume's name.
QString VolumeText(const Volume& volume);

// The whole of text, then how much of the volume a test may fill and its size.
QString VolumeToolTip(const QString& text, const QStorageInfo& volume);
