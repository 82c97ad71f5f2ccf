#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace controls {

// A directory as read: what the directory list and the file list show of it.
struct DirectoryListing {
    QByteArray directory;
    QString error; // why it cannot be entered; empty when it can
    std::vector<QByteArray> subdirectories;
    std::vector<QByteArray> files;
    QByteArray root; // the mount point of its volume
};

// The start directory as read, or where the window opens instead.
struct StartListing {
    DirectoryListing listing;
    QString leftBecause; // why the start directory was left; empty when it was not
};

// Everything the lists show of directory, with why it cannot be entered, if it cannot. It
// asks the directory's file system, so that it can be done off the window's thread.
DirectoryListing ReadListing(const QByteArray& directory);

// The start directory as read, or, when it cannot be entered (or startError says why it
// cannot be had), the home directory, else "/", with why the start was left.
StartListing ReadStartListing(const QByteArray& start, const QString& startError);

// Throws platform::Error saying that path cannot be entered, for the reason error.
[[noreturn]] void ThrowCannotEnter(const QByteArray& path, int error);

} // namespace controls
