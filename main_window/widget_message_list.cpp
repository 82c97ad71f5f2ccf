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

void WidgetMessageList::RepaintNow() {
    list_.viewport()->repaint();
}
