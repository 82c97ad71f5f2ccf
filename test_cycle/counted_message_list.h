#pragma once

#include "message_list.h"

namespace test_cycle {

// A message list that only counts the cycle's lines: for a front end that shows none of them
// (a JSON report, a measurement), where the cycle still needs their count.
class CountedMessageList : public MessageList {
public:
    void Add(const std::string&) override { ++count_; }
    void Delete(int) override { --count_; }
    int Count() const override { return count_; }
    void Clear() override { count_ = 0; }
    void RepaintNow() override {}

private:
    int count_ = 0;
};

} // namespace test_cycle
