#include "file_list.h"

#include "fixed_height_delegate.h"
#include "platform/files/error.h"
#include "sorted_entries.h"

#include <QFile>

namespace controls {

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new FixedHeightDelegate(13, this));
    setUniformItemSizes(true);
}

void FileList::setDirectory(const QByteArray& directory) {
    try {
        setNames(SortedEntries(directory, EntryKind::File));
    } catch (const platform::Error&) {
        // Nothing reads this list; the directory list has said what it could not enter.
        clear();
    }
}

void FileList::setNames(const std::vector<QByteArray>& names) {
    clear();
    for (const QByteArray& name : names)
        addItem(QFile::decodeName(name));
}

} // namespace controls
