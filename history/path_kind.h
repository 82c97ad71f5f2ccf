#pragma once

#include "platform/files/text.h"

#include <QString>

namespace history {

// What lies at a path itself: a link is a link, whatever it points at.
enum class PathKind { Missing, RegularFile, Directory, Fifo, Device, Socket, Link };

// Throws platform::Error when the path cannot be looked at.
PathKind KindAt(const QString& path);

// What a kind other than a regular file or nothing is, for a sentence: "a folder", "a link".
platform::Text KindText(PathKind kind);

// A descriptor open for reading on a regular file, closed when it goes.
class RegularFile {
public:
    // Opens path only when it is a regular file: a FIFO or a device is never opened in a way
    // that could wait or read, and a link is never followed. Throws platform::Error saying why
    // not.
    explicit RegularFile(const QString& path);
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // Up to size bytes into data; the count read. Throws platform::Error.
    std::size_t Read(char* data, std::size_t size);

private:
    QString path_;
    int handle_ = -1;
};

} // namespace history
