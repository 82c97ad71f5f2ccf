#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The step of a test cycle that a failure came from.
enum class FailedStep { None, Create, Write, Flush, Open, Read, Verify };

// The step's name as a machine reads it ("create", "write", ...); empty for None.
inline const char* StepName(FailedStep step) {
    switch (step) {
    case FailedStep::Create:
        return "create";
    case FailedStep::Write:
        return "write";
    case FailedStep::Flush:
        return "flush";
    case FailedStep::Open:
        return "open";
    case FailedStep::Read:
        return "read";
    case FailedStep::Verify:
        return "verify";
    case FailedStep::None:
        break;
    }
    return "";
}

// The one exception the tool raises on purpose: a one-line message for the user. A failure of
// a test cycle also says, beside the message, which step failed and the system's error number
// behind it, so that a program need not read the message to sort failures.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    Error(const std::string& message, FailedStep step, int systemError)
        : std::runtime_error(message), step_(step), systemError_(systemError) {}

    FailedStep Step() const { return step_; }
    // The system's error number; 0 when the failure is none of the system's.
    int SystemError() const { return systemError_; }

private:
    FailedStep step_ = FailedStep::None;
    int systemError_ = 0;
};

} // namespace platform
