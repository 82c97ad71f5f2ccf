#include "file_list.h"

#include "fixed_height_delegate.h"
#include "sorted_entries.h"

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new FixedHeightDelegate(13, this));
    setUniformItemSizes(true);
}

void FileList::setDirectory(const QString& directory) {
    clear();
    addItems(SortedEntries(directory, QDir::Files));
}
