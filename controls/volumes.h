#pragma once

#include <QIcon>
#include <QString>

#include <vector>

class QStyle;

// A mounted volume that holds a real file system, as the volume selector shows it.
struct Volume {
    QString root; // its mount point
    QString text; // the mount point, then its label or its device or remote name
    QIcon icon;   // a picture of its kind: disk, network, memory, optical or removable
};

// The mounted volumes holding real file systems, sorted by mount point; kernel interfaces
// such as proc, sysfs and cgroup are left out.
std::vector<Volume> MountedVolumes(const QStyle& style);
