#include "volume_selector.h"

#include "directory_list.h"
#include "volumes.h"

#include <QDir>
#include <QEvent>
#include <QStorageInfo>

VolumeSelector::VolumeSelector(QWidget* parent) : QComboBox(parent) {
    setIconSize(QSize(16, 16)); // not the style's, which a theme may make taller than the box
    reload();
    follow(QDir::currentPath());
    connect(this, &QComboBox::activated, this, &VolumeSelector::choose);
}

void VolumeSelector::setDirectoryList(DirectoryList* directories) {
    if (directories_)
        disconnect(directories_, nullptr, this, nullptr);
    directories_ = directories;
    if (!directories_)
        return;
    connect(directories_, &DirectoryList::directoryChanged, this, &VolumeSelector::follow);
    follow(directories_->Directory());
}

// Volumes come and go while the window is open; the list is read afresh each time it opens.
void VolumeSelector::showPopup() {
    const QString shown = currentRoot();
    reload();
    setCurrentIndex(findData(shown));
    QComboBox::showPopup();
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
    directories_->setDirectory(visited != lastVisited_.end() ? visited->second : root);
}

void VolumeSelector::follow(const QString& directory) {
    const QString root = QStorageInfo(directory).rootPath();
    lastVisited_[root] = directory;
    const int index = findData(root);
    if (index >= 0)
        setCurrentIndex(index);
}
