/*
 * Keeps the history in a text file of one JSON record a line. AppendToHistory makes the folders
 * with MakeFolders, opens the file through a Descriptor and hands the bytes to WriteAll;
 * ReadHistory parses the lines back and counts those that do not parse. The functions hold no
 * state between calls: a failure comes back as text, which Failure builds from errno.
 */
#include "history_file.h"

#include "cycle_record/record_json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace results {
namespace {

QString Failure(const char* what, const QString& path, int error) {
    return QString("%1: %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(error)));
}

// Works from the top down: for /a/b/c with just /a present it makes /a/b, then /a/b/c. The root is
// its own parent, which ends the recursion.
QString MakeFolders(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return {};
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder) {
        if (QString problem = MakeFolders(parent); !problem.isEmpty())
            return problem;
    }
    // EEXIST is no failure: another process may have made the folder since the check above.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return Failure("Could not create folder", folder, errno);
    return {};
}

// Closes the descriptor it holds when it goes.
class Descriptor {
public:
    explicit Descriptor(int handle) : handle_(handle) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (handle_ >= 0)
            ::close(handle_);
    }
    int Get() const { return handle_; }

private:
    int handle_;
};

bool WriteAll(int handle, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(handle, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        // A write that returns 0 sets no errno, so one is set for the caller's message.
        if (written == 0)
            errno = EIO;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

QString DefaultHistoryPath() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + "/.local/state";
    return state + "/testdiskspeed/results.jsonl";
}

HistoryContents ReadHistory(const QString& path) {
    HistoryContents contents;
    QFile file(path);
    if (!file.exists())
        return contents;
    if (!file.open(QIODevice::ReadOnly)) {
        contents.problem = QString("Could not read file: %1: %2").arg(path, file.errorString());
        return contents;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        // split leaves an empty piece after the last newline; it must not count as damage.
        if (line.trimmed().isEmpty())
            continue;
        if (auto record = cycle_record::RecordFromJsonLine(line))
            contents.records.push_back(std::move(*record));
        else
            ++contents.damagedLines;
    }
    return contents;
}

QString AppendToHistory(const QString& path, const QByteArray& line) {
    if (QString problem = MakeFolders(QFileInfo(path).absolutePath()); !problem.isEmpty())
        return problem;
    // The pread below needs the file open for reading too, and O_APPEND puts each write at the end
    // even if another process has added to the file since.
    const Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (file.Get() < 0)
        return Failure("Could not open file", path, errno);
    QByteArray text = line;
    struct stat status {};
    // Stays a newline for an empty file or a failed look, so that nothing is put before the line.
    char last = '\n';
    if (::fstat(file.Get(), &status) == 0 && status.st_size > 0 &&
        ::pread(file.Get(), &last, 1, status.st_size - 1) == 1 && last != '\n')
        text.prepend('\n');
    // One write, so that two windows appending at once do not interleave their lines.
    if (!WriteAll(file.Get(), text.constData(), static_cast<std::size_t>(text.size())))
        return Failure("Could not write file", path, errno);
    return {};
}

QString ClearHistory(const QString& path) {
    if (!QFileInfo::exists(path))
        return {};
    if (::truncate(QFile::encodeName(path).constData(), 0) != 0)
        return Failure("Could not empty file", path, errno);
    return {};
}

} // namespace results
