#pragma once

#include <QListWidget>

class FileList;

// The path from the volume's root down to the current directory, then that directory's
// subdirectories, sorted. The current directory changes only on a double click or Enter on
// an entry, or when it is set; a single click only moves the highlight. Each change also
// becomes the process's current directory and moves the linked file list along.
class DirectoryList : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(QString Directory READ Directory)

public:
    explicit DirectoryList(QWidget* parent = nullptr);

    void setFileList(FileList* files);

    // A full path without a trailing "/", except for "/" itself.
    QString Directory() const { return directory_; }

    // Throws platform::Error when the directory cannot be entered; everything then stays as it
    // was.
    void setDirectory(const QString& path);

signals:
    void directoryChanged(const QString& directory);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void enter(const QListWidgetItem* item);
    void fill(const QString& directory, const QStringList& subdirectories);

    FileList* files_ = nullptr;
    QString directory_;
};
