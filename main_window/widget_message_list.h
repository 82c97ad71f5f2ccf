#pragma once

#include "test_cycle/message_list.h"

#include <QString>

#include <optional>

class QListWidget;

namespace main_window {

// The cycle's message list on the window's list widget.
class WidgetMessageList : public test_cycle::MessageList {
public:
    explicit WidgetMessageList(QListWidget& list) : list_(list) {}

    void Add(const std::string& line) override;
    void Delete(int index) override;
    int Count() const override;
    void Clear() override;
    void RepaintNow() override;

    // Shows line in place of the last line for the time being: until EndStandIn, or until the
    // list next changes, which puts the last line back first.
    void ShowStandIn(const std::string& line);
    void EndStandIn();

private:
    QListWidget& list_;
    std::optional<QString> stoodIn_; // the last line's own text, while another stands in
};

} // namespace main_window
