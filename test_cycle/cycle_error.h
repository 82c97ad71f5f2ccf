#pragma once

#include "platform/files/error.h"

#include <string>

namespace test_cycle {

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

// A failure of a test cycle: beside the message and the system's error number, the step that
// failed.
class CycleError : public platform::Error {
public:
    CycleError(const platform::Text& message, FailedStep step, int systemError)
        : platform::Error(message, systemError), step_(step) {}

    FailedStep Step() const { return step_; }

private:
    FailedStep step_;
};

// The step of a failure, None for one that is not a cycle's.
inline FailedStep StepOf(const platform::Error& error) {
    const auto* cycle = dynamic_cast<const CycleError*>(&error);
    return cycle ? cycle->Step() : FailedStep::None;
}

} // namespace test_cycle
