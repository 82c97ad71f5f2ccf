#pragma once

#include <optional>
#include <stdexcept>

// A volume for a test that needs one, or none where this machine cannot make it.
template <class Volume, class... Arguments>
std::optional<Volume> VolumeOrNone(Arguments... arguments) {
    if (!Volume::UnavailableReason().empty())
        return std::nullopt;
    try {
        return std::optional<Volume>(std::in_place, arguments...);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}
