#pragma once

#include <QComboBox>

#include <map>

class DirectoryList;

// The mounted volumes. It starts on the volume of the linked directory list; choosing
// a volume moves the linked directory list to the directory last visited there, else to its
// root. It follows the directory list onto whatever volume that enters. Each entry's tool tip
// shows its whole text and the volume's free and total space.
class VolumeSelector : public QComboBox {
    Q_OBJECT

public:
    explicit VolumeSelector(QWidget* parent = nullptr);

    void setDirectoryList(DirectoryList* directories);

    // The mount point of the volume shown.
    QString currentRoot() const { return currentData().toString(); }

    void showPopup() override;

protected:
    bool event(QEvent* event) override;

private:
    void reload();
    void choose(int index);
    void follow(const QByteArray& directory);

    DirectoryList* directories_ = nullptr;
    std::map<QString, QByteArray> lastVisited_; // mount point → directory
};
