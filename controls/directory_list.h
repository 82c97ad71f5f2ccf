#pragma once

#include <QByteArray>
#include <QListWidget>

class FileList;

// The path from the volume's root down to the current directory, then that directory's
// subdirectories, sorted. The current directory changes only on a double click or Enter on
// an entry, or when it is set; a single click only moves the highlight. Each change also
// becomes the process's current directory and moves the linked file list along.
//
// Names are kept as the bytes they are, whether or not they are valid UTF-8; they are shown
// with replacement characters where they are not.
//
// It starts in the process's current directory. When that cannot be entered it starts in the
// user's home directory, or in "/" when that fails too, and once it is first shown it says
// in the error box why the start directory was left and where it opened instead.
class DirectoryList : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(QString Directory READ Directory)

public:
    explicit DirectoryList(QWidget* parent = nullptr);

    void setFileList(FileList* files);

    // A full path without a trailing "/", except for "/" itself, as text to be read.
    QString Directory() const;
    // The same path as the bytes it is, for building paths from it.
    QByteArray DirectoryBytes() const { return directory_; }

    // Throws platform::Error when the directory cannot be entered; everything then stays as it
    // was. A relative path is taken from the current directory.
    void setDirectory(const QByteArray& path);

signals:
    void directoryChanged(const QByteArray& directory);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void enter(const QListWidgetItem* item);
    void fill(const QByteArray& directory, const std::vector<QByteArray>& subdirectories);
    void reportWhyStartWasLeft();

    FileList* files_ = nullptr;
    QByteArray directory_;
    QString startLeftBecause_; // why the start directory was left; empty once reported
};
