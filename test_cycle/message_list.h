#pragma once

#include <string>

namespace test_cycle {

// The list of lines a cycle reports into: the tool's only output.
class MessageList {
public:
    virtual ~MessageList() = default;
    virtual void Add(const std::string& line) = 0;
    virtual void Delete(int index) = 0;
    virtual int Count() const = 0;
    virtual void Clear() = 0;
    // Shows the lines now, without waiting for the event loop.
    virtual void RepaintNow() = 0;
};

} // namespace test_cycle
