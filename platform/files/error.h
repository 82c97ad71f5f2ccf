#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The one exception the tool raises on purpose: a one-line message for the user, and where a
// call of the system failed, its error number, so that a program need not read the message to
// sort failures.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    Error(const std::string& message, int systemError)
        : std::runtime_error(message), systemError_(systemError) {}

    // The system's error number; 0 when the failure is none of the system's.
    int SystemError() const { return systemError_; }

private:
    int systemError_ = 0;
};

} // namespace platform
