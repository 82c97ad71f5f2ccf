#pragma once

#include <QIcon>
#include <QString>

#include <vector>

class QStorageInfo;
class QStyle;

// A mounted volume that holds a real file system, as the volume selector shows it.
struct Volume {
    QString root; // its mount point
    QString text; // the mount point, then its label or its device or remote name
    QIcon icon;   // a picture of its kind: disk, network, memory, optical or removable
    QString toolTip;
};

// The mounted volumes holding real file systems, sorted by mount point; kernel interfaces
// such as proc, sysfs and cgroup are left out, and so are the read-only images of packages
// mounted under /snap, which can never take a test file.
std::vector<Volume> MountedVolumes(const QStyle& style);

// The whole of text, then how much of the volume a test may fill and its size.
QString VolumeToolTip(const QString& text, const QStorageInfo& volume);
