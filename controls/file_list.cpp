#include "file_list.h"

#include "fixed_height_delegate.h"

#include <QDir>

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new FixedHeightDelegate(13, this));
    setUniformItemSizes(true);
}

void FileList::setDirectory(const QString& directory) {
    clear();
    addItems(
        QDir(directory).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware));
}
