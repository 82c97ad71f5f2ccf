#include "widget_message_list.h"

#include <QListWidget>

#include <memory>

void WidgetMessageList::Add(const std::string& line) {
    list_.addItem(QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size())));
}

void WidgetMessageList::Delete(int index) {
    std::unique_ptr<QListWidgetItem> taken(list_.takeItem(index));
}

int WidgetMessageList::Count() const {
    return list_.count();
}

void WidgetMessageList::Clear() {
    list_.clear();
}

// The view lays new items out on a timer of its own, which has not run yet, and paints no
// item while their layout is pending; so the layout is done here, then the viewport, which
// holds the lines, is painted and brought to the screen.
void WidgetMessageList::RepaintNow() {
    list_.doItemsLayout();
    list_.viewport()->repaint();
}
