#pragma once

#include <QListWidget>

namespace controls {

// The list of report lines. Ctrl+C and the context menu's "Copy" put all of its lines on the
// clipboard, one per line, so results can be pasted into a report; the menu's "Show Results"
// asks for the results window.
class MessageListBox : public QListWidget {
    Q_OBJECT

public:
    explicit MessageListBox(QWidget* parent = nullptr);

    QString allLines() const;
    void copyAllLines() const;

signals:
    void showResultsRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

} // namespace controls
