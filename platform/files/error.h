#pragma once

#include "text.h"

#include <stdexcept>
#include <string>

namespace platform {

// The one exception the tool raises on purpose: a one-line message for the user, kept as a
// text a front end can show in the user's language (what() is its English), and where a call
// of the system failed, its error number, so that a program need not read the message to sort
// failures.
class Error : public std::runtime_error {
public:
    explicit Error(const Text& message, int systemError = 0)
        : std::runtime_error(message.English()), message_(message), systemError_(systemError) {}
    explicit Error(const std::string& message, int systemError = 0)
        : Error(Text(message), systemError) {}
    explicit Error(const char* message, int systemError = 0) : Error(Text(message), systemError) {}

    const Text& Message() const { return message_; }
    // The system's error number; 0 when the failure is none of the system's.
    int SystemError() const { return systemError_; }

private:
    Text message_;
    int systemError_ = 0;
};

} // namespace platform
