#include "volume_selector.h"

#include "app/guard/handler_guard.h"
#include "directory_list.h"
#include "volume_elision.h"
#include "volume_probe.h"
#include "volumes.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFile>
#include <QFutureWatcher>
#include <QStylePainter>
#include <QTimer>

namespace controls {

VolumeSelector::VolumeSelector(QWidget* parent) : QComboBox(parent) {
    setIconSize(QSize(16, 16)); // not the style's, which a theme may make taller than the box
    reload();
    connect(this, &QComboBox::activated, this, app::Guarded(this, &VolumeSelector::choose));
    connect(this, &QComboBox::currentIndexChanged, this,
            app::Guarded(this, &VolumeSelector::tellSpace));
}

void VolumeSelector::setDirectoryList(DirectoryList* directories) {
    if (directories_)
        disconnect(directories_, nullptr, this, nullptr);
    directories_ = directories;
    if (!directories_)
        return;
    connect(directories_, &DirectoryList::directoryChanged, this,
            app::Guarded(this, &VolumeSelector::follow));
    follow(directories_->DirectoryBytes(), directories_->VolumeRootBytes());
}

// Volumes come and go while the window is open; the list is read afresh each time it opens.
void VolumeSelector::showPopup() {
    app::Guard([this] {
        const QString shown = currentRoot();
        reloading_ = true;
        reload();
        setCurrentIndex(findData(shown));
        reloading_ = false;
        tellSpace();
        QComboBox::showPopup();
    });
}

qint64 VolumeSelector::currentFree() const {
    const auto known = known_.find(currentRoot());
    return currentIndex() < 0 || known == known_.end() ? -1 : known->second.free;
}

void VolumeSelector::askSpace() {
    if (currentIndex() >= 0)
        probe(currentRoot());
}

void VolumeSelector::tellSpace() {
    if (reloading_)
        return;
    const std::pair<QString, qint64> space{currentRoot(), currentFree()};
    if (space == told_)
        return;
    told_ = space;
    emit spaceChanged(space.second);
}

QString VolumeSelector::closedText(int width) const {
    if (currentIndex() < 0)
        return {};
    const auto known = known_.find(currentRoot());
    if (known == known_.end())
        return currentText();
    return ElidedVolumeText(fontMetrics(), currentRoot(), known->second.name,
                            known->second.notAnswering ? NotAnswering() : QString(), width);
}

// As QComboBox paints itself, with the text made to fit the room beside the picture.
void VolumeSelector::paintEvent(QPaintEvent*) {
    app::Guard([this] {
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        const int picture = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
        option.currentText = closedText(field.width() - picture - 2);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    });
}

void VolumeSelector::reload() {
    clear();
    for (const Volume& volume : MountedVolumes(*style(), followedRoot_))
        add(volume);
}

// In the order of mount points; asked afresh unless an earlier question is still out.
void VolumeSelector::add(const Volume& volume) {
    int index = 0;
    while (index < count() && itemData(index).toString() < volume.root)
        ++index;
    insertItem(index, volume.icon, QString(), volume.root);
    // Another drive may have been mounted there since.
    known_[volume.root].name = volume.name;
    showEntry(index);
    probe(volume.root);
}

void VolumeSelector::showEntry(int index) {
    const QString root = itemData(index).toString();
    const Known& known = known_[root];
    const QString text = VolumeText({root, known.name, {}});
    setItemText(index, known.notAnswering ? text + NotAnswering() : text);
    setItemData(index, known.toolTip.isEmpty() ? itemText(index) : known.toolTip, Qt::ToolTipRole);
}

void VolumeSelector::probe(const QString& root) {
    if (!asked_.insert(root).second)
        return;
    // Owned by this box; the watcher of a volume that never answers goes with it.
    auto* watcher = new QFutureWatcher<VolumeFacts>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, app::Guarded([this, watcher, root] {
                watcher->deleteLater();
                asked_.erase(root);
                if (watcher->future().resultCount() > 0)
                    answered(root, watcher->result());
            }));
    watcher->setFuture(ProbeVolume(root));
    QTimer::singleShot(kDeadlineMs, watcher, app::Guarded([this, root] { deadlinePassed(root); }));
}

void VolumeSelector::answered(const QString& root, const VolumeFacts& facts) {
    Known& known = known_[root];
    const int index = findData(root);
    if ((!facts.isDirectory || !facts.storage.isValid()) && root != followedRoot_) {
        // A file bound over a file, or a mount gone since the table was read.
        if (index >= 0)
            removeItem(index);
        known_.erase(root);
        return;
    }
    known.notAnswering = false;
    known.free = facts.storage.isValid() ? facts.storage.bytesAvailable() : -1;
    known.toolTip = VolumeToolTip(VolumeText({root, known.name, {}}), facts.storage);
    if (index >= 0)
        showEntry(index);
    if (root == currentRoot()) {
        setToolTip(known.toolTip);
        tellSpace();
    }
}

void VolumeSelector::deadlinePassed(const QString& root) {
    if (asked_.count(root) == 0)
        return;
    known_[root].notAnswering = true;
    if (const int index = findData(root); index >= 0)
        showEntry(index);
}

// The box may cut its text short; its tool tip has all of it, and the space as the volume
// last told it. The volume is asked again, so that the tip stays current.
bool VolumeSelector::event(QEvent* event) {
    bool handled = true;
    app::Guard([&] {
        if (event->type() == QEvent::ToolTip) {
            const QString root = currentRoot();
            setToolTip(currentIndex() < 0 ? QString() : currentData(Qt::ToolTipRole).toString());
            if (currentIndex() >= 0)
                probe(root);
        }
        handled = QComboBox::event(event);
    });
    return handled;
}

void VolumeSelector::choose(int index) {
    if (!directories_ || index < 0)
        return;
    const QString root = itemData(index).toString();
    const auto visited = lastVisited_.find(root);
    directories_->openDirectory(visited != lastVisited_.end() ? visited->second
                                                              : QFile::encodeName(root));
}

void VolumeSelector::follow(const QByteArray& directory, const QByteArray& volumeRoot) {
    followedRoot_ = QFile::decodeName(volumeRoot);
    lastVisited_[followedRoot_] = directory;
    int index = findData(followedRoot_);
    if (index < 0) {
        // A volume left out of the list, such as a memory volume under /run: it is named all
        // the same while the directory list is on it.
        for (const SelectorMount& mount : SelectorMounts())
            if (mount.root == followedRoot_)
                add(VolumeOf(mount, *style()));
        index = findData(followedRoot_);
    }
    if (index >= 0)
        setCurrentIndex(index);
}

} // namespace controls
