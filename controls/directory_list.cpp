/*
 * Lists the path from a volume's mount point down to the current directory, with that directory's
 * subdirectories below it, and moves the process's working directory along. Listings are read on
 * the calling thread by setDirectory() or on a separate one through watch(), and both ways end in
 * take(), which enters the directory and only then replaces what is shown. The list itself is
 * touched only by callbacks on its own thread. request_ numbers the requests, so that a late
 * answer to an earlier one is dropped.
 */
#include "directory_list.h"

#include "app/guard/handler_guard.h"
#include "directory_reading.h"
#include "file_list.h"
#include "fixed_height_delegate.h"
#include "mount_point.h"
#include "off_thread.h"
#include "platform/devices/mount_table.h"
#include "platform/files/error.h"
#include "platform/files/paths.h"
#include "start_directory.h"
#include "translations/translated_text.h"

#include <QFile>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <unistd.h>

namespace controls {

namespace {

// Holds an entry's path as bytes. FixedHeightDelegate::kDepthRole is the next role up, so the two
// must stay distinct.
constexpr int kPathRole = Qt::UserRole;
constexpr int kWaitingShownMs = 50;

// path taken from base, as bytes.
QByteArray PathFrom(const QByteArray& base, const QByteArray& path) {
    return QByteArray::fromStdString(
        platform::AbsoluteCleanPath(base.toStdString(), path.toStdString()));
}

} // namespace

DirectoryList::DirectoryList(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new FixedHeightDelegate(16, this));
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, app::Guarded(this, &DirectoryList::enter));
    QByteArray start;
    QString startError;
    try {
        // On failure start stays empty, and the non-empty startError makes ReadStartListing go
        // straight to the home directory.
        start = CurrentDirectory();
    } catch (const platform::Error& error) {
        startError = translations::UserMessage(error);
    }
    // Read off the window's thread, as a directory the user enters is: a start directory on a
    // volume that does not answer must not keep the window from opening. One that answers
    // within a moment is shown before the window first is.
    QFuture<StartListing> answer =
        RunOffThread([start, startError] { return ReadStartListing(start, startError); });
    if (FinishedWithin(answer, kStartWaitMs)) {
        takeStart(answer.result());
        return;
    }
    // Named by the mount table alone meanwhile, so that the volume selector names it.
    directory_ = shown_.directory = start;
    shown_.root = MountPointOfResolved(start);
    // No chdir is needed for the provisional path: it is already the process's current directory.
    watch(
        answer, start, ++request_, [this](const StartListing& listing) { takeStart(listing); },
        kStartWaitMs);
}
// The start directory may have been taken in the constructor, before a file list was linked, so
// the names already read are handed over here. The pointer is not owned, and null unlinks.
void DirectoryList::setFileList(FileList* files) {
    files_ = files;
    if (files_)
        files_->setNames(shown_.files);
}

QString DirectoryList::Directory() const {
    return QFile::decodeName(directory_);
}

void DirectoryList::setDirectory(const QByteArray& path) {
    // Refused before request_ moves, so a reading under way goes on undisturbed.
    if (path.isEmpty())
        ThrowCannotEnter(path, ENOENT);
    ++request_; // what was asked for before is no longer wanted
    // The dropped answer returns before it would clear the flag, so it is cleared here.
    setReading(false);
    take(ReadListing(PathFrom(directory_, path)));
}

void DirectoryList::openDirectory(const QByteArray& path) {
    if (path.isEmpty())
        ThrowCannotEnter(path, ENOENT);
    // Resolved now, against the directory current at the time of asking, and copied into the
    // thread's work, which must not touch this list.
    const QByteArray directory = PathFrom(directory_, path);
    watch(
        RunOffThread([directory] { return ReadListing(directory); }), directory, ++request_,
        [this](const DirectoryListing& listing) { take(listing); }, 0);
}

// Each callback compares its own request with request_. If directory 2 is asked for while 1 is
// still being read, the answer to 1 only disposes of its watcher, and reading_ stays true for 2.
template <typename Result, typename Take>
void DirectoryList::watch(const QFuture<Result>& answer, const QByteArray& directory,
                          quint64 request, Take taken, int waitedMs) {
    setReading(true);
    // Owned by this list; the watcher of a directory that never answers goes with it.
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            app::Guarded([this, watcher, request, taken] {
                // Comes first so that a dropped answer frees its watcher too. Deletion waits for
                // the event loop, so the watcher can still be used below; its timers go with it.
                watcher->deleteLater();
                if (request != request_ || watcher->future().resultCount() == 0)
                    return;
                // Cleared before the answer is taken, because take() throws when the directory
                // cannot be entered.
                setReading(false);
                taken(watcher->result());
            }));
    // Set after connecting, so that the signal of an answer that is already there is not missed.
    watcher->setFuture(answer);
    // A directory that answers at once is shown without a word in between.
    QTimer::singleShot(std::max(0, kWaitingShownMs - waitedMs), watcher,
                       app::Guarded([this, directory, request] {
                           if (request == request_ && reading_)
                               showWaiting(directory, Waiting());
                       }));
    // For a start directory already waited for 500 ms this fires after 1000 - 500 = 500 ms, and
    // the timer above after max(0, 50 - 500) = 0 ms.
    QTimer::singleShot(std::max(0, kDeadlineMs - waitedMs), watcher,
                       app::Guarded([this, directory, request] {
                           if (request == request_ && reading_)
                               showWaiting(directory, NotAnswering());
                       }));
}

void DirectoryList::setReading(bool reading) {
    // exchange gives the old value, so asking for a second directory during a reading emits
    // nothing.
    if (std::exchange(reading_, reading) != reading)
        emit readingChanged(reading);
}

void DirectoryList::takeStart(const StartListing& start) {
    take(start.listing);
    if (start.leftBecause.isEmpty())
        return;
    // Built after take(), so that Directory() names the directory really entered.
    startLeftBecause_ = tr("%1. The window opened in %2").arg(start.leftBecause, Directory());
    // In the constructor the list is not visible yet and showEvent() reports later; a late answer
    // finds it visible and is reported at once.
    if (isVisible())
        reportWhyStartWasLeft();
}

void DirectoryList::take(const DirectoryListing& listing) {
    // A listing with an error never reaches chdir, and directory_ and shown_ change only once
    // chdir has succeeded, so a failure leaves them as they were.
    if (listing.error.isEmpty() && ::chdir(listing.directory.constData()) == 0) {
        directory_ = listing.directory;
        shown_ = listing;
        fill(shown_);
        if (files_)
            files_->setNames(shown_.files);
        // Emitted last, when the working directory and both lists already agree.
        emit directoryChanged(directory_, shown_.root);
        return;
    }
    // Kept at once, since refilling the list may overwrite errno. It only matters when chdir was
    // what failed.
    const int error = errno;
    // The waiting lines have replaced the entries, so those of the directory still current are put
    // back.
    if (waitingShown_)
        fill(shown_);
    if (!listing.error.isEmpty())
        throw platform::Error(listing.error.toStdString());
    ThrowCannotEnter(listing.directory, error);
}

// Leaves shown_ alone, so that take() can restore the list from it. The path entry can be entered
// again to repeat the request; the line below it carries no path, so enter() ignores it.
void DirectoryList::showWaiting(const QByteArray& directory, const QString& line) {
    clear();
    waitingShown_ = true;
    auto* path = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                     QFile::decodeName(directory), this);
    path->setData(kPathRole, directory);
    path->setToolTip(QFile::decodeName(directory));
    auto* word = new QListWidgetItem(line, this);
    word->setData(FixedHeightDelegate::kDepthRole, 1);
    setCurrentItem(path);
}

void DirectoryList::fill(const DirectoryListing& listing) {
    clear();
    waitingShown_ = false;
    const QByteArray& directory = listing.directory;
    const std::vector<QByteArray>& subdirectories = listing.subdirectories;
    // Through a symbolic link the volume's mount point may not lie on the path shown; the
    // path is then shown from "/".
    QByteArray root = listing.root;
    if (!platform::IsAtOrBelow(directory.toStdString(), root.toStdString()))
        root = "/";
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [this](const QIcon& icon, const QByteArray& name, const QByteArray& path,
                      int depth) {
        auto* item = new QListWidgetItem(icon, QFile::decodeName(name), this);
        item->setData(kPathRole, path);
        item->setData(FixedHeightDelegate::kDepthRole, depth);
        item->setToolTip(QFile::decodeName(path));
        return item;
    };
    auto below = [](const QByteArray& parent, const QByteArray& name) {
        // "/" already ends in a slash, so "/" and "usr" give "/usr", not "//usr".
        return parent.endsWith('/') ? parent + name : parent + '/' + name;
    };

    QByteArray path = root;
    int depth = 0;
    QListWidgetItem* current = add(open, root, root, depth);
    // With root "/mnt/disk" and directory "/mnt/disk/a/b" the rest is "/a/b", which splits into
    // "", "a" and "b". The empty part is skipped, a gets depth 1, b depth 2, and the
    // subdirectories depth 3.
    for (const QByteArray& part : directory.mid(root.size()).split('/')) {
        if (part.isEmpty())
            continue;
        path = below(path, part);
        current = add(open, part, path, ++depth);
    }
    for (const QByteArray& name : subdirectories)
        add(closed, name, below(directory, name), depth + 1);
    setCurrentItem(current);
}

// The item is null when Enter is pressed with no current entry.
void DirectoryList::enter(const QListWidgetItem* item) {
    if (item && item->data(kPathRole).isValid())
        openDirectory(item->data(kPathRole).toByteArray());
}

void DirectoryList::keyPressEvent(QKeyEvent* event) {
    app::Guard([&] {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            enter(currentItem());
        else
            QListWidget::keyPressEvent(event);
    });
}

// Once the window is up, so that the box stands over it.
void DirectoryList::showEvent(QShowEvent* event) {
    QListWidget::showEvent(event);
    if (!startLeftBecause_.isEmpty())
        QMetaObject::invokeMethod(this, app::Guarded(this, &DirectoryList::reportWhyStartWasLeft),
                                  Qt::QueuedConnection);
}

// If the list was hidden again before the queued call ran, the message is kept for the next time
// it is shown. It is emptied before the box opens, so a second queued call reports nothing.
void DirectoryList::reportWhyStartWasLeft() {
    if (!isVisible())
        return;
    const QString message = std::exchange(startLeftBecause_, QString());
    if (!message.isEmpty())
        app::ShowInErrorBox(message);
}

} // namespace controls
