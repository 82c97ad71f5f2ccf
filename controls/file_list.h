#pragma once

#include <QListWidget>

// The ordinary files of a directory, sorted, for the user's eyes. It reads the directory only
// when it is given one, so files that come and go afterwards do not show.
class FileList : public QListWidget {
    Q_OBJECT

public:
    explicit FileList(QWidget* parent = nullptr);

    void setDirectory(const QString& directory);
};
