#pragma once

#include <stdexcept>

namespace platform {

// The one exception the tool raises on purpose: a one-line message for the user.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace platform
