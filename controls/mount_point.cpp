#include "mount_point.h"

#include <QFile>

#include <cstdlib>
#include <memory>

namespace {

QByteArray Resolved(const QByteArray& path) {
    const std::unique_ptr<char, void (*)(void*)> real(::realpath(path.constData(), nullptr),
                                                      std::free);
    return real ? QByteArray(real.get()) : path;
}

} // namespace

// The mount table writes blanks, tabs, newlines and backslashes as octal escapes, such as \040.
QByteArray UnescapedMountField(const QByteArray& field) {
    QByteArray bytes;
    for (qsizetype i = 0; i < field.size(); ++i) {
        bool octal = false;
        const int code =
            field[i] == '\\' && field.size() - i > 3 ? field.mid(i + 1, 3).toInt(&octal, 8) : 0;
        if (octal) {
            bytes += static_cast<char>(code);
            i += 3;
        } else {
            bytes += field[i];
        }
    }
    return bytes;
}

bool IsAtOrBelow(const QByteArray& path, const QByteArray& prefix) {
    if (prefix == "/")
        return path.startsWith('/');
    return path.startsWith(prefix) && (path.size() == prefix.size() || path[prefix.size()] == '/');
}

QByteArray MountPointOf(const QByteArray& directory) {
    const QByteArray path = Resolved(directory);
    QByteArray best = "/";
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return best;
    // Read whole: the kernel gives the table no size, so reading up to its size reads nothing.
    // Each line: mount id, parent id, major:minor, root within the file system, mount point...
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        const QByteArray point = UnescapedMountField(fields[4]);
        if (point.size() > best.size() && IsAtOrBelow(path, point))
            best = point;
    }
    return best;
}
