#pragma once

#include "test_cycle/message_list.h"

namespace cli {

// The message list when the report is JSON: the cycle's lines are kept count of, not shown.
class SilentMessageList : public test_cycle::MessageList {
public:
    void Add(const std::string&) override { ++count_; }
    void Delete(int) override { --count_; }
    int Count() const override { return count_; }
    void Clear() override { count_ = 0; }
    void RepaintNow() override {}

private:
    int count_ = 0;
};

} // namespace cli
