#pragma once

#include "test_cycle/message_list.h"

class QListWidget;

// The cycle's message list on the window's list widget.
class WidgetMessageList : public test_cycle::MessageList {
public:
    explicit WidgetMessageList(QListWidget& list) : list_(list) {}

    void Add(const std::string& line) override;
    void Delete(int index) override;
    int Count() const override;
    void Clear() override;
    void RepaintNow() override;

private:
    QListWidget& list_;
};
