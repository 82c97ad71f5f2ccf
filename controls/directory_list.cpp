#include "directory_list.h"

#include "file_list.h"
#include "fixed_height_delegate.h"
#include "platform/error.h"
#include "sorted_entries.h"

#include <QDir>
#include <QKeyEvent>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace {

constexpr int kPathRole = Qt::UserRole;

[[noreturn]] void ThrowCannotEnter(const QString& path, int error) {
    throw platform::Error("Could not open directory: " + QFile::encodeName(path).toStdString() +
                          ": " + std::strerror(error));
}

// Fails as entering the directory would, before anything has changed.
QStringList ReadSubdirectories(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    DIR* stream = ::opendir(encoded.constData());
    if (!stream)
        ThrowCannotEnter(path, errno);
    ::closedir(stream);
    if (::access(encoded.constData(), X_OK) != 0)
        ThrowCannotEnter(path, errno);
    return SortedEntries(path, QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

DirectoryList::DirectoryList(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new FixedHeightDelegate(16, this));
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, &DirectoryList::enter);
    try {
        setDirectory(QDir::currentPath());
    } catch (const platform::Error&) {
        // The process was started in a directory that has gone; the root is always there.
        setDirectory(QDir::rootPath());
    }
}

void DirectoryList::setFileList(FileList* files) {
    files_ = files;
    if (files_)
        files_->setDirectory(directory_);
}

void DirectoryList::setDirectory(const QString& path) {
    const QString directory = QDir::cleanPath(QDir(directory_).absoluteFilePath(path));
    const QStringList subdirectories = ReadSubdirectories(directory);
    if (::chdir(QFile::encodeName(directory).constData()) != 0)
        ThrowCannotEnter(directory, errno);
    directory_ = directory;
    fill(directory, subdirectories);
    if (files_)
        files_->setDirectory(directory_);
    emit directoryChanged(directory_);
}

void DirectoryList::fill(const QString& directory, const QStringList& subdirectories) {
    clear();
    const QString root = QStorageInfo(directory).rootPath();
    QStringList parts = QDir(root).relativeFilePath(directory).split('/', Qt::SkipEmptyParts);
    if (parts == QStringList{"."})
        parts.clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [this](const QIcon& icon, const QString& text, const QString& path, int depth) {
        auto* item = new QListWidgetItem(icon, text, this);
        item->setData(kPathRole, path);
        item->setData(FixedHeightDelegate::kDepthRole, depth);
        return item;
    };

    QString path = root;
    int depth = 0;
    QListWidgetItem* current = add(open, root, root, depth);
    for (const QString& part : parts) {
        path = QDir(path).filePath(part);
        current = add(open, part, path, ++depth);
    }
    for (const QString& name : subdirectories)
        add(closed, name, QDir(directory).filePath(name), depth + 1);
    setCurrentItem(current);
}

void DirectoryList::enter(const QListWidgetItem* item) {
    if (item)
        setDirectory(item->data(kPathRole).toString());
}

void DirectoryList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enter(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}
