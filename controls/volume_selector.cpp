#include "volume_selector.h"

#include "directory_list.h"
#include "handler_guard.h"
#include "mount_point.h"
#include "volumes.h"

#include <QEvent>
#include <QFile>
#include <QStorageInfo>

VolumeSelector::VolumeSelector(QWidget* parent) : QComboBox(parent) {
    setIconSize(QSize(16, 16)); // not the style's, which a theme may make taller than the box
    reload();
    connect(this, &QComboBox::activated, this, Guarded(this, &VolumeSelector::choose));
}

void VolumeSelector::setDirectoryList(DirectoryList* directories) {
    if (directories_)
        disconnect(directories_, nullptr, this, nullptr);
    directories_ = directories;
    if (!directories_)
        return;
    connect(directories_, &DirectoryList::directoryChanged, this,
            Guarded(this, &VolumeSelector::follow));
    follow(directories_->DirectoryBytes());
}

// Volumes come and go while the window is open; the list is read afresh each time it opens.
void VolumeSelector::showPopup() {
    Guard([this] {
        const QString shown = currentRoot();
        reload();
        setCurrentIndex(findData(shown));
        QComboBox::showPopup();
    });
}

void VolumeSelector::reload() {
    clear();
    for (const Volume& volume : MountedVolumes(*style())) {
        addItem(volume.icon, volume.text, volume.root);
        setItemData(count() - 1, volume.toolTip, Qt::ToolTipRole);
    }
}

// The box may cut its text short; its tool tip has all of it and the space as it is now.
bool VolumeSelector::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip)
        setToolTip(currentIndex() < 0 ? QString()
                                      : VolumeToolTip(currentText(), QStorageInfo(currentRoot())));
    return QComboBox::event(event);
}

void VolumeSelector::choose(int index) {
    if (!directories_ || index < 0)
        return;
    const QString root = itemData(index).toString();
    const auto visited = lastVisited_.find(root);
    directories_->setDirectory(visited != lastVisited_.end() ? visited->second
                                                             : QFile::encodeName(root));
}

void VolumeSelector::follow(const QByteArray& directory) {
    const QString root = QFile::decodeName(MountPointOf(directory));
    lastVisited_[root] = directory;
    const int index = findData(root);
    if (index >= 0)
        setCurrentIndex(index);
}
