#include "widget_message_list.h"

#include "test_cycle/report_lines.h"
#include "translations/translated_text.h"

#include <QListWidget>

#include <memory>

namespace main_window {

namespace {

QString LineText(const std::string& line) {
    return translations::Translated(test_cycle::ReportLineText(line));
}

} // namespace

void WidgetMessageList::Add(const std::string& line) {
    EndStandIn();
    list_.addItem(LineText(line));
}

void WidgetMessageList::Delete(int index) {
    EndStandIn();
    std::unique_ptr<QListWidgetItem> taken(list_.takeItem(index));
}

int WidgetMessageList::Count() const {
    return list_.count();
}

void WidgetMessageList::Clear() {
    EndStandIn();
    list_.clear();
}

// The view lays new items out on a timer of its own, which has not run yet, and paints no
// item while their layout is pending; so the layout is done here, then the viewport, which
// holds the lines, is painted and brought to the screen.
void WidgetMessageList::RepaintNow() {
    list_.doItemsLayout();
    list_.viewport()->repaint();
}

void WidgetMessageList::ShowStandIn(const std::string& line) {
    QListWidgetItem* last = list_.item(list_.count() - 1);
    if (!last)
        return;
    if (!stoodIn_)
        stoodIn_ = last->text();
    last->setText(LineText(line));
}

void WidgetMessageList::EndStandIn() {
    if (!stoodIn_)
        return;
    if (QListWidgetItem* last = list_.item(list_.count() - 1))
        last->setText(*stoodIn_);
    stoodIn_.reset();
}

} // namespace main_window
