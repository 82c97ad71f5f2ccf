#pragma once

#include <QComboBox>

#include <map>
#include <set>

namespace controls {

class DirectoryList;
struct Volume;
struct VolumeFacts;

// The mounted volumes, each as its mount point and the drive under it. It starts on the volume
// of the linked directory list; choosing a volume moves the linked directory list to the
// directory last visited there, else to its root. It follows the directory list onto whatever
// volume that enters, and lists that volume even where it would leave it out otherwise. Each
// entry's tool tip shows its whole text and the volume's free and total space. The closed box
// cuts the mount point short rather than the drive; the open list, as Qt sizes it, shows every
// entry whole.
//
// The list comes from the mount table and the drives from the kernel's device tree and udev's
// database; what only the volume itself can tell (its space) is asked of it off the window's
// thread. A volume that has not answered within
// kDeadlineMs is marked as not answering until it does.
class VolumeSelector : public QComboBox {
    Q_OBJECT

public:
    static constexpr int kDeadlineMs = 1000;
    // The note after a volume that does not answer, its two spaces included.
    static QString NotAnswering() { return tr("  (not answering)"); }

    explicit VolumeSelector(QWidget* parent = nullptr);

    void setDirectoryList(DirectoryList* directories);

    // The mount point of the volume shown.
    QString currentRoot() const { return currentData().toString(); }
    // What the volume shown has free for users, as it last answered; -1: not known.
    qint64 currentFree() const;
    // Asks the volume shown again; spaceChanged tells the answer.
    void askSpace();

    // The text the closed box shows in width pixels.
    QString closedText(int width) const;

    void showPopup() override;

signals:
    // The volume shown, or what it has free, changed; -1: not known yet.
    void spaceChanged(qint64 freeBytes);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Known {
        QString name;
        QString toolTip;  // empty until the volume has answered
        qint64 free = -1; // for users, as last answered
        bool notAnswering = false;
    };

    void reload();
    void add(const Volume& volume);
    void showEntry(int index);
    void probe(const QString& root);
    void answered(const QString& root, const VolumeFacts& facts);
    void deadlinePassed(const QString& root);
    void choose(int index);
    void follow(const QByteArray& directory, const QByteArray& volumeRoot);
    void tellSpace();

    DirectoryList* directories_ = nullptr;
    QString followedRoot_;                      // the volume of the directory list's directory
    std::map<QString, QByteArray> lastVisited_; // mount point → directory
    std::map<QString, Known> known_;            // mount point → what it said
    std::set<QString> asked_;                   // mount points not answered yet
    std::pair<QString, qint64> told_{{}, -1};   // by spaceChanged last
    bool reloading_ = false;                    // the entries, which then come and go
};

} // namespace controls
