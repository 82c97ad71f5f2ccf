#pragma once

#include <QByteArray>
#include <QListWidget>

#include <vector>

namespace controls {

// The ordinary files of a directory, sorted, for the user's eyes. It reads the directory only
// when it is given one, so files that come and go afterwards do not show. Names that are not
// valid UTF-8 show with replacement characters.
class FileList : public QListWidget {
    Q_OBJECT

public:
    explicit FileList(QWidget* parent = nullptr);

    // An unreadable directory shows no files.
    void setDirectory(const QByteArray& directory);
    // Shows names already read, in their order.
    void setNames(const std::vector<QByteArray>& names);
};

} // namespace controls
