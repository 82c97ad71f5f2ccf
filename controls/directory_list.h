#pragma once

#include "directory_reading.h"

#include <QByteArray>
#include <QFuture>
#include <QListWidget>

namespace controls {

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

    static constexpr int kDeadlineMs = 1000;
    static QString Waiting() { return tr("Waiting for the directory..."); }
    static QString NotAnswering() { return tr("The directory does not answer."); }
    // As setDirectory, for what the user asks: the directory is read off the window's thread.
    // While it is read the list shows the path and a line saying so, from kDeadlineMs on that
    // it does not answer; its answer, however late, is taken unless another directory has
    // been asked for since. Until then the current directory stays as it was. Why it cannot be
    // entered goes to the error box.
    void openDirectory(const QByteArray& path);
    // Whether a directory asked for with openDirectory, or the start directory, has not
    // answered yet.
    bool reading() const { return reading_; }
    // How long the start directory is waited for before the list is made without it; after
    // that it is shown as a directory the user entered is, once it answers.
    static constexpr int kStartWaitMs = 500;

    // The mount point of the volume that holds the current directory.
    QByteArray VolumeRootBytes() const { return shown_.root; }

signals:
    // With the mount point of the volume that holds it, so that those who follow the list need
    // not ask it back.
    void directoryChanged(const QByteArray& directory, const QByteArray& volumeRoot);
    void readingChanged(bool reading);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void enter(const QListWidgetItem* item);
    void take(const DirectoryListing& listing);
    void takeStart(const StartListing& start);
    template <typename Result, typename Take>
    // Takes answer unless another directory is asked for first; waitedMs: how long it has
    // been waited for already.
    void watch(const QFuture<Result>& answer, const QByteArray& directory, quint64 request,
               Take taken, int waitedMs);
    void setReading(bool reading);
    void fill(const DirectoryListing& listing);
    void showWaiting(const QByteArray& directory, const QString& line);
    void reportWhyStartWasLeft();

    FileList* files_ = nullptr;
    QByteArray directory_;
    DirectoryListing shown_;
    quint64 request_ = 0; // the last directory asked for; answers to earlier ones are dropped
    bool reading_ = false;
    bool waitingShown_ = false;
    QString startLeftBecause_; // why the start directory was left; empty once reported
};

} // namespace controls
